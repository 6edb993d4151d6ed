/*
 * Checks the percent arithmetic behind the gun stats and the events that announce a change. A stat
 * adds a base, an upgrade and a gate percent, clamps the sum to its percent bounds and maps it
 * linearly onto a value range. Setters raise one event each, and the thrower's stats pass those
 * events on with a pointer to the stat that changed.
 */
#include "game/player/GameplayElementStat.h"
#include "game/player/ProjectileThrowerStats.h"

#include <gtest/gtest.h>

namespace player_test {
namespace {

struct MappingCase {
    float percent;
    float expectedPercent;
    float expectedNormalized;
    float expectedValue;
};

// Bounds 0..1000 percent onto 1..21: 10 percent is 1/100 of the way.
TEST(GameplayElementStatTest, MapsThePercentLinearlyAndClampsBothEnds) {
    const MappingCase cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f},        {500.0f, 500.0f, 0.5f, 11.0f},
        {1000.0f, 1000.0f, 1.0f, 21.0f}, {1500.0f, 1000.0f, 1.0f, 21.0f},
        {-50.0f, 0.0f, 0.0f, 1.0f},      {100.0f, 100.0f, 0.1f, 3.0f},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.percent);
        game::GameplayElementStat stat(c.percent, 1.0f, 21.0f, 0.0f, 1000.0f);
        // For 100 percent the normalized share is 100 / 1000 = 0.1 and the value 1 + 0.1 × 20 = 3.
        // Inputs of 1500 and -50 are clamped first, so they end exactly on 21 and 1.
        EXPECT_FLOAT_EQ(stat.FinalPercent(), c.expectedPercent);
        EXPECT_FLOAT_EQ(stat.FinalPercentNormalized(), c.expectedNormalized);
        EXPECT_FLOAT_EQ(stat.FinalValue(), c.expectedValue);
    }
}

TEST(GameplayElementStatTest, ConstructionIsSilentAndEverySetterRaisesOnce) {
    game::GameplayElementStat stat(10.0f, 0.0f, 10.0f, 0.0f, 100.0f);
    int raised = 0;
    auto sub = stat.OnValueChanged.Subscribe([&](game::GameplayElementStat* s) {
        EXPECT_EQ(s, &stat);
        ++raised;
    });
    stat.SetBasePercent(20.0f);
    stat.SetUpgradePercent(5.0f);
    stat.SetMathGatePercent(40.0f);
    // The argument true keeps the reset quiet, so the count stays at the three setters. With false
    // it raises, even right after another reset.
    stat.ResetModifiers(true);
    EXPECT_EQ(raised, 3);
    stat.ResetModifiers(false);
    EXPECT_EQ(raised, 4);
}

TEST(GameplayElementStatTest, AGateResultTakesEffectAtOnceAndLaterBaseChangesCountOnce) {
    game::GameplayElementStat stat(100.0f, 0.0f, 10.0f, 0.0f, 1000.0f);
    stat.SetUpgradePercent(20.0f);
    ASSERT_FLOAT_EQ(stat.FinalPercent(), 120.0f);

    // The setter takes the wanted total, not the amount to add. It keeps the difference from base
    // plus upgrade, 150 - 120 = 30, as the gate part.
    stat.SetMathGatePercent(150.0f);  // a gate that added 30
    EXPECT_FLOAT_EQ(stat.FinalPercent(), 150.0f);
    EXPECT_FLOAT_EQ(stat.MathGatePercent(), 30.0f);

    stat.SetMathGatePercent(stat.FinalPercent() * 2.0f);  // the next gate starts from 150
    EXPECT_FLOAT_EQ(stat.FinalPercent(), 300.0f);

    // The gate part is now 300 - 120 = 180 and stays fixed, so the sum is 180 + 20 + 180 = 380.
    stat.SetBasePercent(180.0f);  // a year change adds 80 to the base: the stat moves by 80 only
    EXPECT_FLOAT_EQ(stat.FinalPercent(), 380.0f);
    stat.SetUpgradePercent(30.0f);  // an upgrade worth 10 more
    EXPECT_FLOAT_EQ(stat.FinalPercent(), 390.0f);
}

TEST(GameplayElementStatTest, AGateResultBeyondTheBoundIsClampedAndStaysTheNextStart) {
    game::GameplayElementStat stat(900.0f, 0.0f, 10.0f, 0.0f, 1000.0f);
    stat.SetMathGatePercent(1400.0f);
    // The next gate works from FinalPercent, so it starts at 1000 and not at 1400.
    EXPECT_FLOAT_EQ(stat.FinalPercent(), 1000.0f);
    EXPECT_FLOAT_EQ(stat.FinalValue(), 10.0f);
}

TEST(ProjectileThrowerStatsTest, RelaysEachStatChangeAndStopsAfterResetEvents) {
    // Each stat has base 0 and values from 1 to 2, with shared percent bounds of 0 to 100, so 50
    // percent gives 1.5.
    game::ProjectileThrowerStats stats(0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 100);
    std::vector<game::GameplayElementStat*> changed;
    stats.OnStatChanged.SubscribeForever(
        [&](game::GameplayElementStat* s) { changed.push_back(s); });
    stats.Rate.SetBasePercent(50.0f);
    stats.Range.SetUpgradePercent(10.0f);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0], &stats.Rate);
    EXPECT_EQ(changed[1], &stats.Range);
    EXPECT_FLOAT_EQ(stats.Rate.FinalValue(), 1.5f);

    stats.ResetEvents();
    // After ResetEvents this change has no listener left, and the list keeps its two entries.
    stats.Power.SetBasePercent(10.0f);
    EXPECT_EQ(changed.size(), 2u);
}

}  // namespace
}  // namespace player_test
