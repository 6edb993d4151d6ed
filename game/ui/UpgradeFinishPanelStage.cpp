/*
 * Runs the finish panel's upgrade step: initialisation wires the continue button and passes the
 * upgrades controller to the panel, and each start then shows that panel.
 */
#include "game/ui/UpgradeFinishPanelStage.h"

#include "engine/ui/Button.h"
#include "game/economy/UpgradesPanel.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"

namespace game {

void UpgradeFinishPanelStage::OnInitialize() {
    continueClicked_.Reset();
    if (engine::Button* button = continueButton.Get())
        continueClicked_ = button->onClick.Subscribe([this] {
            // A click that arrives while the stage isn't active is dropped, so it can't request a
            // finish out of turn.
            if (IsActive()) RequestStageFinish(false);
        });
    game::GameManager* manager = GameManager();
    // A missing manager or gameplay controller ends up as a null controller for the panel.
    GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    if (UpgradesPanel* panel = upgradesPanel.Get())
        panel->Initialize(gameplay ? gameplay->upgradesController.Get() : nullptr, false);
}

void UpgradeFinishPanelStage::OnStartStage(bool /*instant*/, std::function<void()> reveal) {
    reveal();
    if (UpgradesPanel* panel = upgradesPanel.Get()) {
        panel->Show();
        panel->RefreshWidgetsActivity();
    }
}

void UpgradeFinishPanelStage::OnDestroy() {
    continueClicked_.Reset();
    FinishPanelStageBase::OnDestroy();
}

}  // namespace game
