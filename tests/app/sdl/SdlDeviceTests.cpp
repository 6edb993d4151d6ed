/*
 * Checks how many frames an SDL audio queue is given and which rumble a haptic preset gets. The
 * queue test is pure arithmetic: a table row goes into the planner and three results come back, so
 * no sound card is needed. The last test builds a real backend and skips itself when a controller
 * is attached.
 */
#include "app/sdl/SdlAudioDevice.h"
#include "app/sdl/SdlHapticsBackend.h"

#include "engine/core/Log.h"
#include "engine/platform/HapticPreset.h"

#include <gtest/gtest.h>

namespace {

struct QueueCase {
    const char* name;
    int queued, elapsed;
    int silence, mix;
    bool clear;
};

class AudioQueue : public testing::TestWithParam<QueueCase> {};

TEST_P(AudioQueue, KeepsTheQueueShortWithoutLosingTime) {
    const QueueCase& c = GetParam();
    // Target 2205 frames (50 ms at 44.1 kHz), at most 8820 (200 ms).
    const app::AudioQueuePlan plan = app::PlanAudioQueue(c.queued, c.elapsed, 2205, 8820);
    EXPECT_EQ(plan.silenceFrames, c.silence);
    EXPECT_EQ(plan.mixFrames, c.mix);
    EXPECT_EQ(plan.clearQueue, c.clear);
}

// At 60 frames a second one frame is 735 samples. An empty queue gets 2205 - 735 = 1470 frames of
// silence, so silence and mix together reach the target. In the stall row 9000 exceeds 8820, so
// the queue is cleared and then padded like an empty one. A negative elapsed time counts as zero.
INSTANTIATE_TEST_SUITE_P(
    Plans, AudioQueue,
    testing::Values(QueueCase{"first_frame_pads_with_silence", 0, 735, 1470, 735, false},
                    QueueCase{"steady_state_mixes_the_elapsed_time", 2205, 735, 0, 735, false},
                    QueueCase{"stall_drops_the_stale_queue", 9000, 735, 1470, 735, true},
                    QueueCase{"long_frame_mixes_all_of_it", 100, 14700, 0, 14700, false},
                    QueueCase{"negative_elapsed_mixes_nothing", 2205, -5, 0, 0, false}),
    [](const testing::TestParamInfo<QueueCase>& info) { return info.param.name; });

TEST(SdlHapticsBackend, EveryPresetHasARumbleAndNoneIsSilent) {
    for (int i = 0; i <= 8; ++i) {
        const auto preset = engine::HapticPresetFromInt(i);
        ASSERT_TRUE(preset);
        const app::RumblePattern p = app::SdlHapticsBackend::PatternFor(*preset);
        EXPECT_GT(p.milliseconds, 0u) << engine::HapticPresetName(*preset);
        // Testing the sum lets a preset use just one of the two frequencies.
        EXPECT_GT(p.lowFrequency + p.highFrequency, 0) << engine::HapticPresetName(*preset);
    }
    EXPECT_EQ(app::SdlHapticsBackend::PatternFor(engine::HapticPreset::None).milliseconds, 0u);
}

TEST(SdlHapticsBackend, PlaysNothingWithoutAController) {
    engine::LogCapture log;
    app::SdlHapticsBackend backend;  // no controller is plugged into the test machine
    if (backend.HasController()) GTEST_SKIP() << "a game controller is connected";
    backend.Play(engine::HapticPreset::HeavyImpact);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
