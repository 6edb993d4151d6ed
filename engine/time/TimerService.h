#pragma once
// Cancellable one-shot timers on scaled (game) or unscaled (real) time.
//
// The frame loop calls Update once per frame with both deltas. Timers that come due in one
// Update fire in the order they came due (the one furthest past its deadline first; ties in the
// order they were started). Callbacks may start and cancel timers: a timer started from a
// callback is first advanced on the next Update, and a timer cancelled from a callback does not
// fire even if it was due in the same Update.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"

namespace engine {

/// Names one started timer. Generational: once its timer fired or was cancelled, the handle
/// stays inactive even after the slot is reused by a newer timer.
struct TimerHandle {
    std::uint32_t index = 0;       ///< slot in the service
    std::uint32_t generation = 0;  ///< 0 for a handle that never named a timer

    /// True for a handle returned by Start (it may have fired since; see IsActive).
    bool IsValid() const { return generation != 0; }
    /// Same slot and generation.
    bool operator==(const TimerHandle&) const = default;
};

/// Owner of the one-shot timers of a world (a frame service: the world updates it after the
/// components' Update).
class TimerService : public FrameSystem {
public:
    /// Calls `callback` once after `seconds` of scaled time (or unscaled when `unscaledTime`).
    /// Zero, negative or non-finite seconds fire on the next Update (non-finite is logged).
    /// An empty callback is logged and returns an invalid handle. With an `owner` (a component or
    /// object), the timer is dropped unfired once the owner is destroyed or discarded.
    TimerHandle Start(float seconds, std::function<void()> callback, bool unscaledTime = false,
                      const Object* owner = nullptr);
    /// Stops the timer before it fires; harmless for fired, cancelled or stale handles.
    void Cancel(TimerHandle handle);
    /// True while the handle's timer is waiting to fire.
    bool IsActive(TimerHandle handle) const;
    /// Seconds left before the handle's timer fires (0 when inactive).
    float RemainingSeconds(TimerHandle handle) const;
    /// Cancels every waiting timer.
    void CancelAll();
    /// Number of timers waiting to fire.
    int ActiveCount() const { return activeCount_; }

    /// Advances scaled timers by `scaledDeltaSeconds` and unscaled ones by
    /// `unscaledDeltaSeconds`, then fires those that came due. Once per frame.
    void Update(float scaledDeltaSeconds, float unscaledDeltaSeconds);
    /// The world's hook after Update: same as Update.
    void AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override {
        Update(deltaSeconds, unscaledDeltaSeconds);
    }

private:
    struct Slot {
        std::uint32_t generation = 1;
        bool active = false;
        bool unscaled = false;
        double remaining = 0.0;        // seconds; double so that many small steps add up exactly
        double duration = 0.0;         // seconds as started, for the due tolerance
        std::uint64_t startOrder = 0;  // tie-break among timers due together
        std::function<void()> callback;
        bool owned = false;
        Ref<const Object> owner;
    };
    struct Due {
        std::uint32_t index;
        std::uint32_t generation;
        double remaining;
        std::uint64_t startOrder;
    };

    const Slot* Find(TimerHandle handle) const;
    static bool OwnerGone(const Slot& slot);
    void Free(std::uint32_t index);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Due> due_;  // scratch of Update, kept to avoid allocating per frame
    std::uint64_t nextStartOrder_ = 1;
    bool updating_ = false;
    int activeCount_ = 0;
};

}  // namespace engine
