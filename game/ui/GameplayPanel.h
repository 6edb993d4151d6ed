#pragma once
// The panel shown while the runner runs. It follows the gameplay stage (and stays up during
// the Plinko run).

#include "engine/core/Event.h"
#include "game/flow/GameplayStage.h"
#include "game/ui/UIPanelBase.h"

namespace game {

/// Gameplay panel.
class GameplayPanel final : public UIPanelBase {
public:
    /// Handler of the gameplay controller's stage change; the panel shows nothing per stage.
    void GameplayController_OnGameplayStageChanged(GameplayStage stage) {}

protected:
    /// Follows the gameplay controller's stage changes.
    void OnInitialize() override;
    void OnDestroy() override;

private:
    engine::Subscription stageChanged_;
};

}  // namespace game
