#pragma once
// The level's manager of math gates: the gates are the direct children of its object. It lays
// them out when the level is built and initialises them when the level starts, and passes on
// a rise of the gate limit.

#include "engine/core/Event.h"
#include "game/track/RunnerLevelManagerBase.h"

#include <vector>

namespace game {

class MathGate;

/// Level manager of the "MathGateManager" kind.
class MathGateManager : public RunnerLevelManagerBase {
public:
    /// The gates, in child order.
    const std::vector<engine::Ref<MathGate>>& MathGates() const { return mathGates_; }
    /// Gates the player consumed in this level.
    int ConsumedGateCount() const { return consumedGateCount_; }

    /// Raised when the player consumes one of the gates.
    engine::Event<MathGate*> OnMathGateConsumed;

    /// Every gate reads its panels' limits again (after the limit index rose).
    void UpdateMathGateLimits();

    void OnDestroy() override;

protected:
    /// Collects the gates, then initialises each in order.
    void OnInitialize() override;
    /// Collects the gates and lays each out.
    void OnLevelRefresh(RunnerLevel* runnerLevel) override;

private:
    void CollectGates();
    void MathGate_OnConsumed(MathGate* gate);

    std::vector<engine::Ref<MathGate>> mathGates_;
    std::vector<engine::Subscription> subscriptions_;
    int consumedGateCount_ = 0;
};

}  // namespace game
