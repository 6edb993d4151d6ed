#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLASTLANE_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BLASTLANE_TEST_ASAN 1
#endif
#ifdef BLASTLANE_TEST_ASAN
// From the sanitizer runtime (its header is not installed everywhere).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes the heap holds right now (the sanitizer's allocator replaces malloc's under ASan).
std::size_t HeapInUse() {
#ifdef BLASTLANE_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

TEST(FrameStats, EmptyStatsAreZero) {
    const app::FrameStats stats;
    EXPECT_EQ(stats.Count(), 0);
    EXPECT_EQ(stats.Median(), 0.0);
    EXPECT_EQ(stats.P99(), 0.0);
    EXPECT_EQ(stats.Max(), 0.0);
}

TEST(FrameStats, FewDistinctTimesGiveExactNearestRankPercentiles) {
    app::FrameStats stats;
    for (const double ms : {3.0, 1.0, 10.0, 2.0}) stats.Add(ms);
    EXPECT_EQ(stats.Count(), 4);
    EXPECT_EQ(stats.Median(), 2.0);
    EXPECT_EQ(stats.P99(), 10.0);
    EXPECT_EQ(stats.Max(), 10.0);
}

// A long run of spread-out times: percentiles stay within 1% above the exact nearest rank,
// including times far below a microsecond and far above a second.
TEST(FrameStats, ManyTimesKeepPercentilesWithinOnePercent) {
    app::FrameStats stats;
    const int n = 100000;
    for (int i = 1; i <= n; ++i) stats.Add(0.00001 * i);  // 0.00001 .. 1 ms, evenly
    stats.Add(5000.0);                                    // one hitch of 5 s
    EXPECT_EQ(stats.Count(), n + 1);
    EXPECT_EQ(stats.Max(), 5000.0);
    const double exactMedian = 0.00001 * 50001;  // rank ceil(0.5 * 100001)
    const double exactP99 = 0.00001 * 99001;  // rank ceil(0.99 * 100001)
    EXPECT_GE(stats.Median(), exactMedian);
    EXPECT_LE(stats.Median(), exactMedian * 1.01);
    EXPECT_GE(stats.P99(), exactP99);
    EXPECT_LE(stats.P99(), exactP99 * 1.01);
}

// The stats live as long as the run (hours on a desktop), so recording a frame must not
// keep memory per frame.
TEST(FrameStats, RecordingFramesDoesNotGrowTheHeap) {
    app::FrameStats stats;
    stats.Add(1.0);
    const std::size_t before = HeapInUse();
    for (int i = 0; i < 2000000; ++i) stats.Add(0.5 + (i % 1000) * 0.01);
    const std::size_t after = HeapInUse();
    EXPECT_LT(after, before + 64 * 1024) << "heap grew by " << (after - before) << " bytes";
    EXPECT_EQ(stats.Count(), 2000001);
}

}  // namespace
