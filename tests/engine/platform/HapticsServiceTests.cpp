/*
 * Checks that a haptic preset reaches the backend only while haptics are enabled and the preset is
 * a playable one, and that preset numbers and names convert both ways. Play drives the service,
 * and the headless backend's record shows what got through.
 */
#include "engine/platform/HapticsService.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessHapticsBackend.h"

#include <gtest/gtest.h>

using engine::HapticPreset;
using engine::HapticsService;
using engine::HeadlessHapticsBackend;

TEST(HapticsService, PlaysPresetsIntoTheBackendWhileEnabled) {
    auto backend = std::make_unique<HeadlessHapticsBackend>();
    // The service takes ownership of the backend, so a raw pointer is kept before the move to read
    // its record at the end.
    HeadlessHapticsBackend* record = backend.get();
    HapticsService haptics(std::move(backend));
    EXPECT_TRUE(haptics.HapticsEnabled());
    EXPECT_TRUE(haptics.Play(HapticPreset::Success));
    EXPECT_TRUE(haptics.Play(HapticPreset::LightImpact));
    EXPECT_FALSE(haptics.Play(HapticPreset::None));

    haptics.SetHapticsEnabled(false);
    EXPECT_FALSE(haptics.Play(HapticPreset::SoftImpact));
    haptics.SetHapticsEnabled(true);
    EXPECT_TRUE(haptics.Play(HapticPreset::HeavyImpact));

    EXPECT_EQ(record->Played(),
              (std::vector<HapticPreset>{HapticPreset::Success, HapticPreset::LightImpact,
                                         HapticPreset::HeavyImpact}));
}

TEST(HapticsService, UnknownPresetNumberIsNotPlayed) {
    HapticsService haptics;
    engine::LogCapture log;
    EXPECT_FALSE(haptics.Play(static_cast<HapticPreset>(42)));
    EXPECT_TRUE(log.Contains("42"));
    // The cast relies on a default-constructed service holding a headless backend.
    EXPECT_TRUE(static_cast<HeadlessHapticsBackend&>(haptics.Backend()).Played().empty());
}

TEST(HapticPreset, NamesAndNumbersRoundTrip) {
    // Valid numbers run from -1 to 8, so 9 and -2 below are the nearest ones outside.
    for (int i = -1; i <= 8; ++i) {
        auto preset = engine::HapticPresetFromInt(i);
        ASSERT_TRUE(preset) << i;
        EXPECT_EQ(engine::HapticPresetFromName(engine::HapticPresetName(*preset)), preset);
    }
    EXPECT_EQ(engine::HapticPresetFromName("RigidImpact"), HapticPreset::RigidImpact);
    EXPECT_EQ(engine::HapticPresetFromInt(9), std::nullopt);
    EXPECT_EQ(engine::HapticPresetFromInt(-2), std::nullopt);
    EXPECT_EQ(engine::HapticPresetFromName("Buzz"), std::nullopt);
}
