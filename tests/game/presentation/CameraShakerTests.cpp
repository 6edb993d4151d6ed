// The camera shaker: its envelope states, the timing of a preset's fade in and out (advanced
// twice per frame), the presets by id, and the shake asset.

#include "game/presentation/CameraShaker.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/flow/GameConfigs.h"
#include "game/presentation/CameraShakeConfigs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

using game::CameraShakeId;
using game::CameraShaker;
using game::CameraShakeState;

constexpr float kDt = 1.0f / 60.0f;

game::GameConfigs Defaults(float fadeIn, float fadeOut = 1.0f) {
    game::GameConfigs c;
    c.CameraShakeDefaultFadeInDuration = fadeIn;
    c.CameraShakeDefaultFadeOutDuration = fadeOut;
    c.CameraShakeDefaultMagnitude = 1.0f;
    c.CameraShakeDefaultRoughness = 4.0f;
    c.CameraShakeDefaultPosInfluence = 0.5f;
    c.CameraShakeDefaultRotInfluence = 2.0f;
    return c;
}

game::CameraShakeConfigs Presets() {
    game::CameraShakeConfigs p;
    p.cameraShakeConfigs = {
        {CameraShakeId::Bump, 2.0f, 4.0f, 1.0f, 1.0f, glm::vec3(1.0f), glm::vec3(0.0f)},
        {CameraShakeId::Explosion, 5.0f, 10.0f, 0.0f, 1.5f, glm::vec3(1.0f), glm::vec3(1.0f)},
        {CameraShakeId::Bump, 9.0f, 9.0f, 9.0f, 9.0f, glm::vec3(9.0f),
         glm::vec3(9.0f)},  // never played
    };
    return p;
}

// Frames until the predicate holds, or -1 after max.
template <typename F>
int FramesUntil(CameraShaker& s, F done, int max = 600) {
    for (int i = 1; i <= max; ++i) {
        s.Update(kDt);
        if (done()) return i;
    }
    return -1;
}

class CameraShakerTest : public ::testing::Test {
protected:
    engine::LogCapture log;
    engine::Random random{3};
    game::CameraShakeConfigs presets = Presets();
};

TEST_F(CameraShakerTest, RestsUntilAShakeStartsAndAgainAfterAReset) {
    for (float fadeIn : {0.1f, 0.0f}) {
        CameraShaker shaker(&presets, Defaults(fadeIn), &random);
        EXPECT_EQ(shaker.GetCurrentState(), CameraShakeState::Inactive);
        shaker.Update(kDt);
        EXPECT_EQ(shaker.PositionFactor(), glm::vec3(0.0f));
        shaker.Shake();
        EXPECT_TRUE(shaker.IsShaking());
        shaker.ResetShaker();
        EXPECT_FALSE(shaker.IsShaking());
    }
}

struct StateCase {
    const char* name;
    float defaultFadeIn;
    float fadeIn, fadeOut;
    CameraShakeState atStart;
    bool sustained, fadingIn, fadingOut;
};

TEST_F(CameraShakerTest, TheStateFollowsTheEnvelope) {
    const StateCase cases[] = {
        // A positive default fade-in: the shake builds up from nothing.
        {"builds up", 0.1f, 1.0f, 1.0f, CameraShakeState::FadingIn, true, true, false},
        // Its own fade-in 0 never builds up: held at zero strength.
        {"no fade-in of its own", 0.1f, 0.0f, 1.0f, CameraShakeState::Sustained, true, false,
         false},
        // No default fade-in: it starts at full strength and only fades out.
        {"starts full", 0.0f, 1.0f, 1.0f, CameraShakeState::FadingOut, true, false, true},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        CameraShaker shaker(&presets, Defaults(c.defaultFadeIn), &random);
        shaker.Shake(1.0f, 1.0f, c.fadeIn, c.fadeOut);
        EXPECT_EQ(shaker.GetCurrentState(), c.atStart);
        EXPECT_EQ(shaker.IsSustained(), c.sustained);
        EXPECT_EQ(shaker.IsFadingIn(), c.fadingIn);
        EXPECT_EQ(shaker.IsFadingOut(), c.fadingOut);
        EXPECT_TRUE(shaker.IsShaking());
    }
}

TEST_F(CameraShakerTest, APresetBuildsUpInHalfItsFadeInAndDiesInHalfItsFadeOut) {
    CameraShaker shaker(&presets, Defaults(0.1f), &random);
    ASSERT_TRUE(shaker.Shake(CameraShakeId::Bump));  // fade-in 1 s, fade-out 1 s
    float peak = 0.0f;
    const int full = FramesUntil(shaker, [&] {
        peak = std::max(peak, shaker.CurrentFadeTime());
        return shaker.IsFadingOut();
    });
    EXPECT_NEAR(full, 30, 1);  // 0.5 s: the envelope moves twice per frame
    EXPECT_GT(peak, 0.95f);
    const int gone = FramesUntil(shaker, [&] { return !shaker.IsShaking(); });
    EXPECT_NEAR(gone, 30, 2);
    EXPECT_EQ(shaker.CurrentFadeTime(), 0.0f);  // never below zero
    shaker.Update(kDt);
    EXPECT_EQ(shaker.PositionFactor(), glm::vec3(0.0f));
}

TEST_F(CameraShakerTest, PresetsAreTakenByIdWithTheirInfluences) {
    CameraShaker shaker(&presets, Defaults(0.1f), &random);
    ASSERT_TRUE(shaker.Shake(CameraShakeId::Bump));
    EXPECT_EQ(shaker.Magnitude, 2.0f);  // the first Bump preset, not the second
    EXPECT_EQ(shaker.InfluenceInLocalRotation, glm::vec3(0.0f));
    float moved = 0.0f;
    for (int i = 0; i < 20; ++i) {
        shaker.Update(kDt);
        EXPECT_EQ(shaker.RotationFactor(), glm::vec3(0.0f));
        moved = std::max(moved,
                         std::abs(shaker.PositionFactor().x) + std::abs(shaker.PositionFactor().y));
    }
    EXPECT_GT(moved, 0.0f);

    // The default shake takes the default influences.
    shaker.Shake();
    EXPECT_EQ(shaker.InfluenceInLocalPosition, glm::vec3(0.5f));
    EXPECT_EQ(shaker.InfluenceInLocalRotation, glm::vec3(2.0f));

    // An id without a preset is an error that leaves the running shake alone.
    EXPECT_FALSE(shaker.Shake(CameraShakeId::Earthquake));
    EXPECT_TRUE(log.Contains("no preset for the shake Earthquake"));
    EXPECT_TRUE(shaker.IsShaking());
}

TEST_F(CameraShakerTest, BrokenNumbersNeverReachTheCamera) {
    CameraShaker shaker(&presets, Defaults(0.0f), &random);
    shaker.Shake(std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 1.0f);
    shaker.Update(kDt);
    EXPECT_EQ(shaker.PositionFactor(), glm::vec3(0.0f));
    EXPECT_EQ(shaker.RotationFactor(), glm::vec3(0.0f));

    // A zero fade-out ends the shake at once instead of dividing by zero.
    shaker.Shake(1.0f, 1.0f, 1.0f, 0.0f);
    shaker.Update(kDt);
    EXPECT_FALSE(shaker.IsShaking());
    EXPECT_TRUE(std::isfinite(shaker.CurrentFadeTime()));
}

TEST(CameraShakeConfigsTest, TheShippedAssetHasAPlayablePresetForEveryId) {
    engine::LogCapture log;
    game::CameraShakeConfigs configs;
    ASSERT_TRUE(game::CameraShakeConfigs::LoadFromFile(
        std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/camera_shakes.json", configs));
    EXPECT_TRUE(log.Lines().empty());
    for (std::size_t i = 0; i < game::CameraShakeIdNames().size(); ++i) {
        const auto id = static_cast<CameraShakeId>(i);
        const game::CameraShakeConfig* preset = configs.Find(id);
        ASSERT_NE(preset, nullptr) << game::CameraShakeIdName(id);
        // A preset without a fade-in would never move the camera while the default has one.
        EXPECT_GT(preset->FadeInDuration, 0.0f) << game::CameraShakeIdName(id);
        EXPECT_GT(preset->FadeOutDuration, 0.0f) << game::CameraShakeIdName(id);
    }
}

TEST(CameraShakeConfigsTest, BadEntriesAreReportedWithTheirPath) {
    engine::LogCapture log;
    game::CameraShakeConfigs configs;
    EXPECT_FALSE(game::CameraShakeConfigs::LoadFromText(
        R"({"cameraShakeConfigs": [{"cameraShakeId": "Wobble"}]})", "shakes.json", configs));
    EXPECT_TRUE(log.Contains("shakes.json"));
    EXPECT_TRUE(log.Contains("cameraShakeConfigs[0].cameraShakeId"));
    EXPECT_TRUE(configs.cameraShakeConfigs.empty());

    EXPECT_FALSE(game::CameraShakeConfigs::LoadFromText(
        R"({"cameraShakeConfigs": [{"cameraShakeId": "Bump", "FadeOutDuration": -2}]})",
        "shakes.json", configs));
    EXPECT_TRUE(log.Contains(
        "shakes.json: $.cameraShakeConfigs[0].FadeOutDuration: expected a number >= 0 (got -2)"));
    EXPECT_TRUE(configs.cameraShakeConfigs.empty());

    ASSERT_TRUE(game::CameraShakeConfigs::LoadFromText(
        R"({"cameraShakeConfigs": [{"cameraShakeId": "Bump"}, {"cameraShakeId": "Bump"}]})",
        "shakes.json", configs));
    EXPECT_TRUE(log.Contains("a second Bump preset"));
}

}  // namespace
