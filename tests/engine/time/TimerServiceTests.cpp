#include "engine/time/TimerService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::TimerHandle;
using engine::TimerService;

namespace {

/// Steps `timers` with `dt` until `fired` is set; returns the frame (1-based) it fired on.
int FramesUntilFired(TimerService& timers, float dt, const bool& fired, int limit = 10000) {
    for (int frame = 1; frame <= limit; ++frame) {
        timers.Update(dt, dt);
        if (fired) return frame;
    }
    return -1;
}

}  // namespace

TEST(TimerService, FiresOnTheFrameItsTimeIsReached) {
    struct Case {
        float seconds, dt;
        int frame;
    };
    // Float frame times do not add up exactly (50 × 0.02f is just under 1); the timer must
    // still fire on the frame a player expects, never one late.
    const Case cases[] = {
        {1.0f, 1.0f / 60.0f, 60},  {1.0f, 0.02f, 50}, {0.2f, 1.0f / 60.0f, 12},
        {3.0f, 1.0f / 60.0f, 180}, {0.5f, 0.3f, 2},   {100.0f, 0.02f, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at dt " << c.dt);
        TimerService timers;
        bool fired = false;
        timers.Start(c.seconds, [&] { fired = true; });
        EXPECT_EQ(FramesUntilFired(timers, c.dt, fired), c.frame);
    }
}

TEST(TimerService, UnscaledTimersRunWhileScaledTimeIsFrozen) {
    TimerService timers;
    int scaled = 0, unscaled = 0;
    const TimerHandle s = timers.Start(0.5f, [&] { ++scaled; });
    timers.Start(
        0.5f, [&] { ++unscaled; }, /*unscaledTime=*/true);
    for (int i = 0; i < 60; ++i) timers.Update(0.0f, 1.0f / 60.0f);  // time scale 0 (an ad)
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_TRUE(timers.IsActive(s));
    EXPECT_FLOAT_EQ(timers.RemainingSeconds(s), 0.5f);
    timers.Update(0.5f, 0.5f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(unscaled, 1);  // one-shot
    EXPECT_EQ(timers.ActiveCount(), 0);
}

TEST(TimerService, CancelAndStaleHandles) {
    TimerService timers;
    int first = 0, second = 0;
    const TimerHandle a = timers.Start(1.0f, [&] { ++first; });
    timers.Cancel(a);
    EXPECT_FALSE(timers.IsActive(a));
    const TimerHandle b = timers.Start(1.0f, [&] { ++second; });
    ASSERT_EQ(b.index, a.index);  // the slot is reused...
    timers.Cancel(a);             // ...so the stale handle must not reach the new timer
    EXPECT_TRUE(timers.IsActive(b));
    timers.Update(1.0f, 1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(timers.IsActive(b));
    timers.Cancel(b);  // after firing: harmless
    timers.Cancel(TimerHandle{});
    EXPECT_FALSE(TimerHandle{}.IsValid());

    int n = 0;
    timers.Start(0.1f, [&] { ++n; });
    timers.Start(
        0.2f, [&] { ++n; }, true);
    timers.CancelAll();
    timers.Update(1.0f, 1.0f);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(timers.ActiveCount(), 0);
}

TEST(TimerService, CallbacksMayStartAndCancelTimers) {
    TimerService timers;
    std::vector<int> calls;
    TimerHandle victim, chained;
    timers.Start(0.1f, [&] {
        calls.push_back(1);
        timers.Cancel(victim);  // due in this same update: must not fire
        chained = timers.Start(0.0f, [&] { calls.push_back(3); });
        EXPECT_FALSE(timers.IsActive(TimerHandle{}));
    });
    victim = timers.Start(0.2f, [&] { calls.push_back(2); });
    timers.Update(0.5f, 0.5f);
    EXPECT_EQ(calls, std::vector<int>{1});  // the chained timer waits for the next update
    EXPECT_TRUE(timers.IsActive(chained));
    timers.Update(0.0f, 0.0f);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));

    // A timer restarting itself from its own callback (a repeating pattern) keeps going.
    int ticks = 0;
    std::function<void()> tick = [&] {
        if (++ticks < 3) timers.Start(1.0f, tick);
    };
    timers.Start(1.0f, tick);
    for (int i = 0; i < 5; ++i) timers.Update(1.0f, 1.0f);
    EXPECT_EQ(ticks, 3);
}

TEST(TimerService, TimersDueTogetherFireInDeadlineOrder) {
    TimerService timers;
    std::vector<int> order;
    timers.Start(0.3f, [&] { order.push_back(3); });
    timers.Start(0.1f, [&] { order.push_back(1); });
    timers.Start(
        0.2f, [&] { order.push_back(2); }, true);
    timers.Start(0.1f, [&] { order.push_back(11); });  // same deadline: start order
    timers.Update(1.0f, 1.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 11, 2, 3}));
}

TEST(TimerService, ImmediateAndBadDurationsFireOnTheNextUpdate) {
    struct Case {
        float seconds;
        int warnings;
    };
    const Case cases[] = {
        {0.0f, 0},
        {-2.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 1},
        {std::numeric_limits<float>::infinity(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TimerService timers;
        LogCapture log;
        bool fired = false;
        timers.Start(c.seconds, [&] { fired = true; });
        EXPECT_FALSE(fired);
        timers.Update(0.0f, 0.0f);  // even a frozen frame
        EXPECT_TRUE(fired);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
    }
}

TEST(TimerService, RejectsEmptyCallbacksAndBadDeltas) {
    TimerService timers;
    LogCapture log;
    EXPECT_FALSE(timers.Start(1.0f, nullptr).IsValid());
    EXPECT_EQ(timers.ActiveCount(), 0);

    bool fired = false;
    timers.Start(1.0f, [&] { fired = true; });
    timers.Update(std::numeric_limits<float>::quiet_NaN(), -1.0f);  // would poison the countdown
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    timers.Update(1.0f, 1.0f);
    EXPECT_TRUE(fired);
}

TEST(TimerService, WorldRunsItAfterUpdateOnBothClocks) {
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    auto* timers = world.Add<TimerService>();
    int scaled = 0, unscaled = 0;
    timers->Start(1.0f, [&] { ++scaled; });
    timers->Start(
        1.0f, [&] { ++unscaled; }, true);
    world.time().timeScale = 0.0f;  // paused, as while a full-screen ad shows
    world.StepFrames(59);
    EXPECT_EQ(unscaled, 0);
    world.StepFrames(1);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    world.time().timeScale = 1.0f;
    world.StepFrames(60);
    EXPECT_EQ(scaled, 1);
}
