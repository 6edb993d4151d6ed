#pragma once
// The panel shown after a level: it plays its stages one after the other (the bonus-money
// offer, the upgrade list) and, after the last, moves the game on to the next level.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ui/UIPanelBase.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class FinishResultsLine;
class IFinishPanelStage;

/// Finish-success panel with its stage runner.
class FinishSuccessPanel final : public UIPanelBase {
public:
    /// Asks for the per-frame callbacks it overrides.
    FinishSuccessPanel() { SetUpdateEventMask(engine::kUseLateUpdate); }
    /// The stages, in play order.
    std::vector<engine::Ref<IFinishPanelStage>> finishPanelStages;
    /// The depth line under the title, refreshed at every show (may be empty).
    engine::Ref<FinishResultsLine> resultsLine;
    /// Sunburst behind the panel, turned while shown.
    engine::Ref<engine::Transform> chineseSun;
    /// Turn rate of the sunburst, degrees per second of game time (negative: clockwise).
    float chineseSunAngularSpeed = -15.0f;

    /// Index of the running stage among the enabled ones; -1 before the first.
    int CurrentStageIndex() const { return currentStageIndex_; }
    /// The running stage, or nullptr.
    IFinishPanelStage* CurrentStage() const { return currentStage_.Get(); }
    /// The stages the configuration enabled at start-up, in play order.
    std::vector<IFinishPanelStage*> EnabledFinishPanelStages() const;

    /// Starts the next enabled stage, or after the last one finishes the level for good.
    void StartNextStage();

    void LateUpdate() override;

protected:
    /// Picks the enabled stages once, initialises every stage and follows their finishes.
    void OnInitialize() override;
    /// The base show, then the stages from the first.
    void OnShowPanel() override;
    void OnDestroy() override;

private:
    void Stage_OnStageFinish(IFinishPanelStage* stage);

    std::vector<engine::Ref<IFinishPanelStage>> _enabledFinishPanelStages;
    int currentStageIndex_ = -1;
    engine::Ref<IFinishPanelStage> currentStage_;
    engine::SubscriptionBag stageFinishes_;
};

}  // namespace game
