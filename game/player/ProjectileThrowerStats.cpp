/*
 * Builds the three gun stats with one shared pair of percent bounds and forwards their separate
 * change events into the single OnStatChanged. The forwarding is set up once, during construction,
 * and ResetEvents ends it for good.
 */
#include "game/player/ProjectileThrowerStats.h"

namespace game {

ProjectileThrowerStats::ProjectileThrowerStats(float powerBase, float powerMinValue,
                                               float powerMaxValue, float rateBase,
                                               float rateMinValue, float rateMaxValue,
                                               float rangeBase, float rangeMinValue,
                                               float rangeMaxValue, float minPercent,
                                               float maxPercent)
    : Power(powerBase, powerMinValue, powerMaxValue, minPercent, maxPercent),
      Rate(rateBase, rateMinValue, rateMaxValue, minPercent, maxPercent),
      Range(rangeBase, rangeMinValue, rangeMaxValue, minPercent, maxPercent) {
    // The stats must exist before this runs. The handlers capture this, so the object has to stay
    // at one address while they are subscribed.
    Listen();
}

void ProjectileThrowerStats::Listen() {
    for (GameplayElementStat* stat : {&Power, &Rate, &Range})
        subscriptions_.Add(
            stat->OnValueChanged.Subscribe([this](GameplayElementStat* s) { OnStatChanged(s); }));
}

// Nothing calls Listen again afterwards, so a later stat change no longer reaches OnStatChanged.
void ProjectileThrowerStats::ResetEvents() {
    subscriptions_.Clear();
    OnStatChanged.Clear();
    Power.ResetEvents();
    Rate.ResetEvents();
    Range.ResetEvents();
}

}  // namespace game
