/*
 * Checks the promises an event makes to its handlers: they run in subscription order, a
 * subscription ends with its handle, and handlers may change or even destroy the event while it is
 * being raised.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Event;
using engine::Subscription;

TEST(Event, RaisesInSubscriptionOrder) {
    Event<int> e;
    std::vector<int> calls;
    auto a = e.Subscribe([&](int v) { calls.push_back(v * 10 + 1); });
    auto b = e.Subscribe([&](int v) { calls.push_back(v * 10 + 2); });
    e.Invoke(3);
    EXPECT_EQ(calls, (std::vector<int>{31, 32}));
}

TEST(Event, SubscriptionResetAndDestructionUnsubscribe) {
    Event<> e;
    int n = 0;
    auto a = e.Subscribe([&] { ++n; });
    {
        auto b = e.Subscribe([&] { n += 100; });
    }
    // b ended with its block, so this raise adds 1 and not 101; after a.Reset() the next one
    // reaches nobody.
    e.Invoke();
    a.Reset();
    e.Invoke();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(e.SubscriberCount(), 0u);
}

TEST(Event, ChangesFromInsideAHandlerAreSafe) {
    Event<> e;
    std::vector<int> calls;
    // Declared first because the handler below captures both by reference; second is filled in
    // only after first has subscribed, so it comes later in the raise order.
    Subscription second, added;
    auto first = e.Subscribe([&] {
        calls.push_back(1);
        second.Reset();  // removed during the raise: not called again
        if (!added.Active()) added = e.Subscribe([&] { calls.push_back(3); });  // runs next raise
    });
    second = e.Subscribe([&] { calls.push_back(2); });
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1}));
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 3}));

    int cleared = 0;
    Event<> c;
    auto x = c.Subscribe([&] { ++cleared; c.Clear(); });
    auto y = c.Subscribe([&] { ++cleared; });
    // x clears the event before y's turn, so y is skipped now and both are gone for the second
    // raise.
    c.Invoke();
    c.Invoke();
    EXPECT_EQ(cleared, 1);
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
    }
    EXPECT_FALSE(s.Active());
    s.Reset();
}

TEST(Event, HandlerMayDestroyTheEventOwner) {
    struct Owner {
        Event<> e;
    };
    auto owner = std::make_unique<Owner>();
    int after = 0;
    auto a = owner->e.Subscribe([&] { owner.reset(); });
    auto b = owner->e.Subscribe([&] { ++after; });
    owner->e.Invoke();
    EXPECT_EQ(owner, nullptr);
}
