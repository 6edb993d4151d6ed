#pragma once
// Where analytics events are kept on this device: an append-only log other tools read.

#include "engine/storage/EventRecord.h"

#include <cstdint>

namespace engine {

/// Append-only log of analytics calls. Appending never fails from the caller's point of view:
/// a store that cannot write reports it in the log, and the game goes on.
class EventStore {
public:
    /// Implementations write what is still waiting before they go.
    virtual ~EventStore() = default;
    /// Adds one record to the current session. Cheap: the record may be kept until the end of
    /// the frame and written together with the frame's other records.
    virtual void Append(const EventRecord& record) = 0;
    /// Writes every record appended so far.
    virtual void Flush() = 0;
    /// Id of this run's session in the store (1 for the first session of a new store).
    virtual std::int64_t SessionId() const = 0;
};

}  // namespace engine
