#pragma once
// The level manager of the obstacles and speed bands: initialises them, takes worn-out ones off
// the track, and lays the speed bands out when the level is built.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/track/RunnerLevelManagerBase.h"

#include <vector>

namespace game {

class ObstacleBase;

/// Holds the level's obstacles as its direct children.
class ObstacleManager : public RunnerLevelManagerBase {
public:
    /// The obstacles found by the last collect, in child order, each once.
    std::vector<engine::Ref<ObstacleBase>> Obstacles;

    void OnDestroy() override;

protected:
    /// Collects the obstacles, initialises each and deactivates the worn-out ones.
    void OnInitialize() override;
    /// Collects the obstacles, lays out the speed bands and re-places each on the road.
    void OnLevelRefresh(RunnerLevel* runnerLevel) override;

private:
    void Collect();
    void Obstacle_OnBeforeDestroyed(ObstacleBase* obstacle);

    engine::SubscriptionBag obstacleSubscriptions_;
};

}  // namespace game
