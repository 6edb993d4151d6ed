/*
 * Drives the haptic manager against a recording backend and checks which presets get through. Each
 * test sets the minimum interval or the stored vibration setting, fires presets through the static
 * call, moves game time on with the world, and then reads the recorded list, where a dropped
 * haptic shows up as a missing entry. The manager, the key-value store and the haptics service all
 * belong to one world, so a change made through one is looked for in the others.
 */
#include "game/presentation/HapticManager.h"

#include "PresentationTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using engine::HapticPreset;
using game::HapticManager;

namespace {

class HapticManagerTest : public presentation_test::PresentationTestWorld {
protected:
    HapticManagerTest() { world.Step(); }
};

struct HapticGuardCase {
    const char* name;
    float minInterval;
    double gapSeconds;
    bool secondDominates;
    int expectedPlays;
};

class HapticGuard : public HapticManagerTest,
                    public ::testing::WithParamInterface<HapticGuardCase> {};

TEST_P(HapticGuard, DropsNonDominatingHapticsInsideTheGlobalInterval) {
    const HapticGuardCase& c = GetParam();
    HapticManager::Instance()->minHapticInterval = c.minInterval;
    HapticManager::DoHaptic(HapticPreset::LightImpact);
    // A zero gap skips the step, so both haptics fire at the same game time; with an interval of 0
    // both must still play.
    if (c.gapSeconds > 0) world.StepSeconds(c.gapSeconds);
    // A different preset: the guard is global, not per preset.
    HapticManager::DoHaptic(HapticPreset::SoftImpact, c.secondDominates);
    EXPECT_EQ(static_cast<int>(Vibrations().size()), c.expectedPlays);
}

// With an interval of 0.2 s, a gap of 0.1 s drops the second haptic unless it dominates, while a
// gap of 0.25 s lets it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, HapticGuard,
    ::testing::Values(HapticGuardCase{"DefaultIntervalLetsEverythingThrough", 0.0f, 0.0, false, 2},
                      HapticGuardCase{"InsideInterval", 0.2f, 0.1, false, 1},
                      HapticGuardCase{"InsideIntervalDominating", 0.2f, 0.1, true, 2},
                      HapticGuardCase{"AfterInterval", 0.2f, 0.25, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HapticManagerTest, FirstHapticPassesEvenWithALongInterval) {
    // The world has run for a single frame, far less than 100 s, so a guard that counted from time
    // zero would wrongly drop this first haptic.
    HapticManager::Instance()->minHapticInterval = 100.0f;
    HapticManager::DoHaptic(HapticPreset::Success);
    EXPECT_EQ(Vibrations(), std::vector<HapticPreset>{HapticPreset::Success});
}

TEST_F(HapticManagerTest, DroppedHapticDoesNotMoveTheTimeStamp) {
    HapticManager* m = HapticManager::Instance();
    m->minHapticInterval = 0.2f;
    HapticManager::DoHaptic(HapticPreset::LightImpact);
    world.StepSeconds(0.15);
    HapticManager::DoHaptic(HapticPreset::LightImpact);  // dropped
    // The third haptic comes only 0.1 s after the dropped one. Had the drop moved the time stamp,
    // it would fall inside the 0.2 s interval and the count would be 1.
    world.StepSeconds(0.1);
    HapticManager::DoHaptic(HapticPreset::LightImpact);  // 0.25 s after the one that played
    EXPECT_EQ(Vibrations().size(), 2u);
}

TEST_F(HapticManagerTest, VibrationSettingIsReadFromTheStoreAndSwitchesTheService) {
    HapticManager* m = HapticManager::Instance();
    EXPECT_TRUE(m->IsVibrationEnabled());

    // The value goes straight into the store, past the setter, after the manager already exists,
    // so the manager has to read the store when it plays. Dominating does not override the
    // setting.
    ASSERT_TRUE(store->SetInt("IsVibrationEnabled", 0));
    HapticManager::DoHaptic(HapticPreset::Success, true);
    EXPECT_TRUE(Vibrations().empty());

    m->SetIsVibrationEnabled(true);
    EXPECT_EQ(store->GetInt("IsVibrationEnabled", -1), 1);
    EXPECT_TRUE(haptics->HapticsEnabled());
    HapticManager::DoHaptic(HapticPreset::Success, true);
    EXPECT_EQ(Vibrations().size(), 1u);

    m->SetIsVibrationEnabled(false);
    EXPECT_EQ(store->GetInt("IsVibrationEnabled", -1), 0);
    EXPECT_FALSE(haptics->HapticsEnabled());
}

TEST_F(HapticManagerTest, ServiceStartsInLineWithTheSavedSetting) {
    // The store must be written before the first Instance() call here, because that call is what
    // brings the service in line.
    ASSERT_TRUE(store->SetInt("IsVibrationEnabled", 0));
    HapticManager::Instance();
    EXPECT_FALSE(haptics->HapticsEnabled());
}

TEST_F(HapticManagerTest, NonePlaysNothingAndKeepsTheGuardOpen) {
    HapticManager::Instance()->minHapticInterval = 1.0f;
    HapticManager::DoHaptic(HapticPreset::None);
    // No time passes after None, so Warning plays only if None left no time stamp behind.
    HapticManager::DoHaptic(HapticPreset::Warning);
    EXPECT_EQ(Vibrations(), std::vector<HapticPreset>{HapticPreset::Warning});
}

}  // namespace
