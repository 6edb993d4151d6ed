#pragma once
// Multicast, synchronous events. Handlers run in subscription order. Subscribing,
// unsubscribing or clearing from inside a handler is safe: handlers added during a raise
// first run on the next raise, handlers removed during a raise are not called again.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
/// Type-erased side of an event that a subscription can reach back to.
class EventStateBase {
public:
    virtual ~EventStateBase() = default;
    /// Removes the handler with this id, if still present.
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

/// Handle of one subscription: unsubscribes when reset or destroyed. Move-only.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventStateBase> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            state_ = std::move(other.state_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Unsubscribes now; harmless when already unsubscribed or the event is gone.
    void Reset() {
        if (id_ == 0) return;
        if (auto s = state_.lock()) s->Remove(id_);
        state_.reset();
        id_ = 0;
    }
    /// True while this handle still refers to a subscription (the event may be gone).
    bool Active() const { return id_ != 0 && !state_.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> state_;
    std::uint64_t id_ = 0;
};

/// Owner of a group of subscriptions, reset together (for components with many handlers).
class SubscriptionBag {
public:
    /// Keeps the subscription alive until Clear or destruction.
    void Add(Subscription s) { items_.push_back(std::move(s)); }
    /// Unsubscribes everything held.
    void Clear() { items_.clear(); }
    /// Number of held subscriptions.
    std::size_t Size() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
};

/// A multicast event carrying Args.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler; keep the returned subscription for as long as it should stay.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto id = state_->Add(std::move(handler));
        return Subscription(state_, id);
    }
    /// Adds a handler that lives as long as the event (or until Clear).
    void SubscribeForever(Handler handler) { state_->Add(std::move(handler)); }

    /// Calls every handler, in subscription order.
    void Invoke(Args... args) const {
        auto keep = state_;  // a handler may destroy the event's owner
        State& s = *keep;
        const std::size_t count = s.slots.size();
        ++s.depth;
        for (std::size_t i = 0; i < count && i < s.slots.size(); ++i) {
            Slot* slot = s.slots[i].get();
            if (slot->alive) slot->fn(args...);
        }
        --s.depth;
        if (s.depth == 0 && s.dirty) s.Compact();
    }
    /// Same as Invoke.
    void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

    /// Drops every handler.
    void Clear() { state_->ClearAll(); }
    /// Number of live handlers.
    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (auto& s : state_->slots) n += s->alive ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler fn;
        bool alive = true;
    };
    struct State : detail::EventStateBase {
        std::vector<std::unique_ptr<Slot>> slots;
        std::uint64_t nextId = 1;
        int depth = 0;
        bool dirty = false;

        std::uint64_t Add(Handler h) {
            auto id = nextId++;
            slots.push_back(std::make_unique<Slot>(Slot{id, std::move(h), true}));
            return id;
        }
        void Remove(std::uint64_t id) override {
            for (auto& s : slots) {
                if (s->id != id || !s->alive) continue;
                s->alive = false;
                dirty = true;
                break;
            }
            if (depth == 0) Compact();
        }
        void ClearAll() {
            for (auto& s : slots) s->alive = false;
            dirty = true;
            if (depth == 0) Compact();
        }
        void Compact() {
            std::erase_if(slots, [](const std::unique_ptr<Slot>& s) { return !s->alive; });
            dirty = false;
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
