/*
 * Keeps the panel subscribed to the gameplay controller's stage changes from initialisation to
 * destruction.
 */
#include "game/ui/GameplayPanel.h"

#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"

namespace game {

void GameplayPanel::OnInitialize() {
    // Dropped before the lookup, so a repeated start-up that finds no controller does not keep the
    // old subscription.
    stageChanged_.Reset();
    game::GameManager* manager = GameManager();
    GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    if (!gameplay) return;
    stageChanged_ = gameplay->OnGameplayStageChanged.Subscribe(
        [this](GameplayStage stage) { GameplayController_OnGameplayStageChanged(stage); });
}

void GameplayPanel::OnDestroy() {
    stageChanged_.Reset();
    UIPanelBase::OnDestroy();
}

}  // namespace game
