#pragma once
// The finish panel's upgrade stage: the upgrade buttons of the level's end until the player
// continues.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/FinishPanelStageBase.h"

namespace engine {
class Button;
}

namespace game {

class UpgradesPanel;

/// Upgrade stage; always enabled.
class UpgradeFinishPanelStage final : public FinishPanelStageBase {
public:
    /// Ends the stage.
    engine::Ref<engine::Button> continueButton;
    /// The upgrade buttons shown in the stage (the end-of-level items).
    engine::Ref<game::UpgradesPanel> upgradesPanel;

    /// Always true.
    bool IsEnabledOnConfig() const override { return true; }

protected:
    /// Wires the continue button and fills the upgrades panel from the gameplay controller.
    void OnInitialize() override;
    /// Reveals the stage and shows the upgrade buttons.
    void OnStartStage(bool instant, std::function<void()> reveal) override;
    void OnDestroy() override;

private:
    engine::Subscription continueClicked_;
};

}  // namespace game
