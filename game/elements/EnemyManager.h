#pragma once
// The level manager of the enemies: initialises them and tells others when one dies.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/track/RunnerLevelManagerBase.h"

#include <vector>

namespace game {

class EnemyBase;

/// Holds the level's enemies as its direct children.
class EnemyManager : public RunnerLevelManagerBase {
public:
    /// The enemies found by the last collect, in child order.
    std::vector<engine::Ref<EnemyBase>> Enemies;

    /// Raised when one of the level's enemies dies.
    engine::Event<EnemyBase*> OnEnemyDied;

    void OnDestroy() override;

protected:
    /// Collects the enemies, initialises each and listens for its death.
    void OnInitialize() override;
    /// Collects the enemies and re-places each on the road.
    void OnLevelRefresh(RunnerLevel* runnerLevel) override;

private:
    void Collect();

    engine::SubscriptionBag enemySubscriptions_;
};

}  // namespace game
