#pragma once
// The gun's three stats with one change event for all of them.

#include "engine/core/Event.h"
#include "game/player/GameplayElementStat.h"

namespace game {

/// Power, Rate and Range of the gun. All three share the percent bounds.
class ProjectileThrowerStats {
public:
    /// Builds the three stats from their base percents and value bounds and listens to them.
    ProjectileThrowerStats(float powerBase, float powerMinValue, float powerMaxValue,
                           float rateBase, float rateMinValue, float rateMaxValue, float rangeBase,
                           float rangeMinValue, float rangeMaxValue, float minPercent,
                           float maxPercent);
    ProjectileThrowerStats(const ProjectileThrowerStats&) = delete;
    ProjectileThrowerStats& operator=(const ProjectileThrowerStats&) = delete;

    /// Damage a new projectile is prepared with (replaced by its bomb's power before it can hit).
    GameplayElementStat Power;
    /// Shots per second.
    GameplayElementStat Rate;
    /// Travel distance of a projectile, world units.
    GameplayElementStat Range;

    /// Drops its own listeners and those of the three stats.
    void ResetEvents();

    /// Raised with the stat after any of the three changed.
    engine::Event<GameplayElementStat*> OnStatChanged;

private:
    void Listen();
    engine::SubscriptionBag subscriptions_;
};

}  // namespace game
