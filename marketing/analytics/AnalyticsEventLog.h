#pragma once
// The way analytics calls reach the device's local event log.

#include "engine/storage/EventRecord.h"

#include <string>

namespace VornGames::Marketing {
class Parameters;
}

namespace VornGames::Marketing::Analytics {

/// Appends records to the current world's engine::EventStore, stamped with the frame and the
/// real time. Without a world or a store (a run with `--analytics none`, most tests) a record
/// is dropped: the log is a record of what the services received, never a condition for
/// sending.
class AnalyticsEventLog {
public:
    /// Stamps the record with the current frame and real time and appends it.
    static void Append(engine::EventRecord record);
    /// JSON object text of a library bag in the publisher bag's layout (strings, ints, doubles,
    /// custom); empty for a null bag.
    static std::string ParametersJson(const Parameters* parameters);
};

}  // namespace VornGames::Marketing::Analytics
