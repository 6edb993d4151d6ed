/*
 * Turns a click on the retry button into a gameplay restart through the game manager, holding the
 * click subscription from OnAwake until OnDestroy.
 */
#include "game/ui/FinishFailPanel.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/presentation/AudioManager.h"

namespace game {

void FinishFailPanel::OnAwake() {
    if (engine::Button* b = retryButton.Get())
        retryClicked_ = b->onClick.Subscribe([this] { RetryButton_OnClick(); });
}

void FinishFailPanel::RetryButton_OnClick() {
    if (game::GameManager* manager = GameManagerOrInstance())
        manager->RetryGameplay();
    else
        engine::Log::Error("FinishFailPanel: no game manager to retry the level");
    AudioManager::PlaySound(SoundID::Button, true, 1.0f, false);
}

void FinishFailPanel::OnDestroy() {
    // The click handler captures this panel, so it must be disconnected before the panel goes
    // away.
    retryClicked_.Reset();
    UIPanelBase::OnDestroy();
}

}  // namespace game
