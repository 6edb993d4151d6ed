#pragma once
// An event log in memory, for tests and runs that keep no analytics file.

#include "engine/storage/EventStore.h"

#include <vector>

namespace engine {

/// Keeps every appended record in order; Flush has nothing to write.
class MemoryEventStore final : public EventStore {
public:
    /// Keeps a copy of the record.
    void Append(const EventRecord& record) override { records_.push_back(record); }
    /// Nothing to do: records are kept as they come.
    void Flush() override {}
    /// Always session 1.
    std::int64_t SessionId() const override { return 1; }

    /// Records appended so far, oldest first.
    const std::vector<EventRecord>& Records() const { return records_; }
    /// Forgets the records.
    void Clear() { records_.clear(); }

private:
    std::vector<EventRecord> records_;
};

}  // namespace engine
