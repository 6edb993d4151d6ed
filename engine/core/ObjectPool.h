#pragma once
// A pool of reusable items with create / get / release / destroy callbacks.
//
// The pool keeps only the idle (released) items; items handed out by Get are not tracked, so an
// item that its user destroys instead of releasing simply never comes back (CountActive keeps
// counting it). The pool owns nothing itself: creation and destruction go through the callbacks,
// which for scene objects instantiate a template and destroy the object.
//
// Idle scene objects (types derived from engine::Object) are held by Ref, so one destroyed
// behind the pool's back (with its scene, say) is skipped by Get and Clear instead of being
// handed out or destroyed twice.

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

/// Pool of reusable T, addressed by pointer. Not thread-safe.
template <typename T>
class ObjectPool {
public:
    /// How to build the pool; the defaults are the common case.
    struct Settings {
        /// Makes a new item when none is idle. Required.
        std::function<T*()> create;
        /// Runs on every item Get hands out (new or reused).
        std::function<void(T*)> onGet;
        /// Runs on every item given back to Release, before it is stored or destroyed.
        std::function<void(T*)> onRelease;
        /// Destroys an item the pool drops (beyond maxSize, or on Clear).
        std::function<void(T*)> onDestroy;
        /// Reject releasing an item that is already idle in the pool (costs a scan per release).
        bool collectionCheck = true;
        /// Idle items the pool has room for without growing (reserved, not created up front).
        int defaultCapacity = 10;
        /// Most idle items kept; an item released beyond this is destroyed.
        int maxSize = 10000;
    };

    /// Builds a pool from settings.
    explicit ObjectPool(Settings settings) : settings_(std::move(settings)) { Validate(); }

    /// Builds a pool from the callbacks and limits in the usual argument order.
    explicit ObjectPool(std::function<T*()> create, std::function<void(T*)> onGet = {},
                        std::function<void(T*)> onRelease = {},
                        std::function<void(T*)> onDestroy = {}, bool collectionCheck = true,
                        int defaultCapacity = 10, int maxSize = 10000)
        : ObjectPool(Settings{std::move(create), std::move(onGet), std::move(onRelease),
                              std::move(onDestroy), collectionCheck, defaultCapacity, maxSize}) {}

    /// Destroys the idle items (see Clear).
    ~ObjectPool() { Clear(); }

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    /// Takes an idle item (the most recently released) or creates one, then runs onGet.
    /// Returns nullptr, with an error logged, when creation fails.
    T* Get() {
        T* item = TakeIdle();
        if (!item) {
            item = settings_.create ? settings_.create() : nullptr;
            if (!item) {
                Log::Error("ObjectPool: the create callback returned no item");
                return nullptr;
            }
            ++countAll_;
        }
        if (settings_.onGet) settings_.onGet(item);
        return item;
    }

    /// Gives an item back: runs onRelease, then keeps it idle, or destroys it when the pool
    /// already holds maxSize idle items. Releasing nullptr, or (with the collection check) an
    /// item that is already idle, is logged and does nothing.
    void Release(T* item) {
        if (!item) {
            Log::Error("ObjectPool: Release of a null item; ignored");
            return;
        }
        if (settings_.collectionCheck && IsIdle(item)) {
            Log::Error("ObjectPool: item released twice (it is already in the pool); ignored");
            return;
        }
        if (settings_.onRelease) settings_.onRelease(item);
        if (CountInactive() < settings_.maxSize) {
            idle_.push_back(Stored(item));
            return;
        }
        --countAll_;
        if (settings_.onDestroy) settings_.onDestroy(item);
    }

    /// Destroys every idle item through onDestroy. Items handed out earlier are not affected
    /// and still count as active.
    void Clear() {
        std::vector<Stored> idle;
        idle.swap(idle_);  // a destroy callback may release into the pool again
        countAll_ -= static_cast<int>(idle.size());
        for (Stored& s : idle)
            if (T* item = Resolve(s); item && settings_.onDestroy) settings_.onDestroy(item);
    }

    /// Items created by the pool and not destroyed by it (handed out or idle).
    int CountAll() const { return countAll_; }
    /// Items handed out and not released: CountAll − CountInactive.
    int CountActive() const { return countAll_ - CountInactive(); }
    /// Idle items waiting in the pool (an idle scene object destroyed elsewhere counts until
    /// Get or Clear drops it).
    int CountInactive() const { return static_cast<int>(idle_.size()); }

private:
    static constexpr bool kIsSceneObject = std::is_base_of_v<Object, T>;
    using Stored = std::conditional_t<kIsSceneObject, Ref<T>, T*>;

    static T* Resolve(const Stored& s) {
        if constexpr (kIsSceneObject) {
            return s.Get();
        } else {
            return s;
        }
    }

    void Validate() {
        if (!settings_.create) Log::Error("ObjectPool: no create callback; Get will fail");
        if (settings_.maxSize <= 0) {
            Log::Error("ObjectPool: maxSize {} must be positive; using 1", settings_.maxSize);
            settings_.maxSize = 1;
        }
        idle_.reserve(
            static_cast<std::size_t>(std::clamp(settings_.defaultCapacity, 0, settings_.maxSize)));
    }

    T* TakeIdle() {
        while (!idle_.empty()) {
            T* item = Resolve(idle_.back());
            idle_.pop_back();
            if (item) return item;
            // Destroyed while idle: it is gone, so it no longer counts.
            --countAll_;
            Log::Warning("ObjectPool: an idle item was destroyed outside the pool; skipped");
        }
        return nullptr;
    }

    bool IsIdle(const T* item) const {
        return std::any_of(idle_.begin(), idle_.end(),
                           [item](const Stored& s) { return Resolve(s) == item; });
    }

    Settings settings_;
    std::vector<Stored> idle_;
    int countAll_ = 0;
};

}  // namespace engine
