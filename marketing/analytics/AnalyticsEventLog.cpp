/*
 * Turns analytics requests into local log records: ParametersJson flattens a parameter bag into
 * text that a caller can put in a record, and Append stamps the finished record and hands it to
 * the current world's store.
 */
#include "marketing/analytics/AnalyticsEventLog.h"

#include "engine/core/World.h"
#include "engine/storage/EventStore.h"
#include "marketing/Parameters.h"
#include "marketing/analytics/KestrelParameters.h"

namespace VornGames::Marketing::Analytics {

void AnalyticsEventLog::Append(engine::EventRecord record) {
    engine::World* world = engine::World::Current();
    engine::EventStore* store = world ? world->Get<engine::EventStore>() : nullptr;
    if (!store) return;
    // Both stamps overwrite whatever the caller put in these two fields, so callers can leave them
    // unset.
    record.frame = world->time().frameCount;
    record.realTime = world->time().realtimeSinceStartup;
    store->Append(record);
}

std::string AnalyticsEventLog::ParametersJson(const Parameters* parameters) {
    if (!parameters) return {};
    KestrelParameters bag;
    for (const auto& [key, value] : parameters->stringVals()) bag.Set(key, value);
    for (const auto& [key, value] : parameters->intVals()) bag.Set(key, value);
    for (const auto& [key, value] : parameters->doubleVals()) bag.Set(key, value);
    bag.SetCustomString(parameters->customData());
    return bag.ToJson();
}

}  // namespace VornGames::Marketing::Analytics
