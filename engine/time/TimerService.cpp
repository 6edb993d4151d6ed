#include "engine/time/TimerService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

/// Frame deltas are floats: 50 steps of 0.02f fall 2e-8 s short of 1 s. A timer counts as due
/// within this fraction of its duration (at least a microsecond), so it fires on the frame a
/// player would expect instead of one frame late.
constexpr double kDueTolerance = 1e-6;

double SafeDelta(float delta, const char* which) {
    if (std::isfinite(delta) && delta >= 0.0f) return delta;
    Log::Error("TimerService: {} delta {} is not a non-negative number; treated as 0", which,
               delta);
    return 0.0;
}

}  // namespace

TimerHandle TimerService::Start(float seconds, std::function<void()> callback, bool unscaledTime,
                                const Object* owner) {
    if (!callback) {
        Log::Error("TimerService: Start with an empty callback; no timer started");
        return {};
    }
    if (!std::isfinite(seconds)) {
        Log::Warning("TimerService: timer of {} seconds fires on the next update", seconds);
        seconds = 0.0f;
    }
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.active = true;
    slot.unscaled = unscaledTime;
    slot.remaining = std::max(0.0, static_cast<double>(seconds));
    slot.duration = slot.remaining;
    slot.startOrder = nextStartOrder_++;
    slot.callback = std::move(callback);
    slot.owned = owner != nullptr;
    slot.owner = Ref<const Object>(owner);
    ++activeCount_;
    return TimerHandle{index, slot.generation};
}

bool TimerService::OwnerGone(const Slot& slot) {
    if (!slot.owned) return false;
    const Object* owner = slot.owner.Get();
    return !owner || IsDiscarded(owner);
}

const TimerService::Slot* TimerService::Find(TimerHandle handle) const {
    if (!handle.IsValid() || handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.active && slot.generation == handle.generation ? &slot : nullptr;
}

void TimerService::Free(std::uint32_t index) {
    Slot& slot = slots_[index];
    slot.active = false;
    slot.callback = nullptr;
    slot.owned = false;
    slot.owner.Reset();
    // Generation 0 is reserved for handles that never named a timer.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(index);
    --activeCount_;
}

void TimerService::Cancel(TimerHandle handle) {
    if (Find(handle)) Free(handle.index);
}

bool TimerService::IsActive(TimerHandle handle) const {
    const Slot* slot = Find(handle);
    return slot && !OwnerGone(*slot);
}

float TimerService::RemainingSeconds(TimerHandle handle) const {
    const Slot* slot = Find(handle);
    return slot ? static_cast<float>(std::max(0.0, slot->remaining)) : 0.0f;
}

void TimerService::CancelAll() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].active) Free(i);
}

void TimerService::Update(float scaledDeltaSeconds, float unscaledDeltaSeconds) {
    if (updating_) {
        Log::Error("TimerService: Update called from inside a timer callback; ignored");
        return;
    }
    const double scaled = SafeDelta(scaledDeltaSeconds, "scaled");
    const double unscaled = SafeDelta(unscaledDeltaSeconds, "unscaled");
    updating_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{updating_};

    // Collect first, fire afterwards: timers started by the callbacks below are not in this
    // list, so they wait for the next Update even when they are due at once.
    due_.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!slot.active) continue;
        if (OwnerGone(slot)) {
            Free(i);  // its owner is out of play: the call would reach into a dead level or player
            continue;
        }
        slot.remaining -= slot.unscaled ? unscaled : scaled;
        if (slot.remaining <= kDueTolerance * std::max(1.0, slot.duration))
            due_.push_back({i, slot.generation, slot.remaining, slot.startOrder});
    }
    std::sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
        return a.remaining != b.remaining ? a.remaining < b.remaining : a.startOrder < b.startOrder;
    });

    for (const Due& d : due_) {
        // An earlier callback may have cancelled this one (the slot may even hold a new timer).
        const Slot& slot = slots_[d.index];
        if (!slot.active || slot.generation != d.generation) continue;
        if (OwnerGone(slot)) {  // an earlier callback of this update discarded the owner
            Free(d.index);
            continue;
        }
        std::function<void()> callback = std::move(slots_[d.index].callback);
        Free(d.index);  // before the call, so the callback sees its own timer as finished
        callback();     // may grow slots_; nothing above is used after this
    }
}

}  // namespace engine
