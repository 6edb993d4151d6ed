// Which gameplay moments shake the camera with which shipped preset, and that a broken
// pre-ending block really shakes it.
#include "game/presentation/ScreenShakes.h"

#include "game/track/TrackTestWorld.h"
#include "engine/render/Camera.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraShakeConfigs.h"
#include "game/presentation/CameraShaker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using game::CameraShakeId;
using game::ScreenShakes;
using game::ShakeEvent;

// Builds a tagged main camera with a controller that runs the shipped shake presets, so that a
// played moment can be read back from the controller's shaker. The controller gets its presets
// before Initialize and its target afterwards.
class ScreenShakesTest : public track_test::TrackTestWorld {
protected:
    ScreenShakesTest() {
        presets = std::make_shared<game::CameraShakeConfigs>();
        EXPECT_TRUE(game::CameraShakeConfigs::LoadFromFile(
            std::string(BLASTLANE_SOURCE_DIR) + "/assets/" + game::CameraShakeConfigs::kAssetPath,
            *presets));
        engine::GameObject* cameraObject = world.scene().CreateGameObject("Main Camera");
        // Gameplay code plays shakes without naming a camera, so this object carries the main
        // camera tag.
        cameraObject->SetTag(engine::Camera::kMainCameraTag);
        cameraObject->AddComponent<engine::Camera>();
        controller = cameraObject->AddComponent<game::CameraController>();
        controller->cameraShakeConfigs = presets;
        controller->Initialize();
        controller->SetTarget(world.scene().CreateGameObject("Player")->transform());
    }

    /// The magnitude a preset shakes with, from the shipped asset.
    float MagnitudeOf(CameraShakeId id) const {
        for (const auto& c : presets->cameraShakeConfigs)
            if (c.cameraShakeId == id) return c.Magnitude;
        // ADD_FAILURE marks the test as failed but does not stop it, so a value is still returned;
        // -1 matches no real strength.
        ADD_FAILURE() << "no shipped preset";
        return -1.0f;
    }

    std::shared_ptr<game::CameraShakeConfigs> presets;
    game::CameraController* controller = nullptr;
};

TEST_F(ScreenShakesTest, EachMomentShakesTheMainCameraWithItsPreset) {
    struct Case {
        ShakeEvent event;
        CameraShakeId preset;
    };
    // Only three presets serve the seven moments, so the moments sharing Bump can be told apart
    // only by the PresetFor check, not by magnitude.
    const Case cases[] = {{ShakeEvent::ExplosionSkill, CameraShakeId::Explosion},
                          {ShakeEvent::KnockBack, CameraShakeId::Bump},
                          {ShakeEvent::BlockBreak, CameraShakeId::Bump},
                          {ShakeEvent::LayeredPanelBreak, CameraShakeId::Bump},
                          {ShakeEvent::YearItemBreak, CameraShakeId::Bump},
                          {ShakeEvent::ContainerExplosion, CameraShakeId::Explosion},
                          {ShakeEvent::GrinderCoin, CameraShakeId::Vibration}};
    // The shipped presets differ in strength, so the magnitude tells which one runs.
    ASSERT_LT(MagnitudeOf(CameraShakeId::Vibration), MagnitudeOf(CameraShakeId::Bump));
    // The strict order Vibration < Bump < Explosion is needed by the tests here: with two equal
    // magnitudes, a wrong preset could pass unnoticed.
    ASSERT_LT(MagnitudeOf(CameraShakeId::Bump), MagnitudeOf(CameraShakeId::Explosion));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        // Each case starts from a still camera. Without the reset, the Explosion of the first case
        // would still be running and would hold off the weaker Bump of the second.
        controller->ResetCameraShaker();
        EXPECT_EQ(ScreenShakes::PresetFor(c.event), c.preset);
        ScreenShakes::Play(c.event);
        EXPECT_TRUE(controller->Shaker()->IsShaking());
        EXPECT_FLOAT_EQ(controller->Shaker()->Magnitude, MagnitudeOf(c.preset));
    }
    // Small shakes: each dies away within a second of game time.
    world.StepSeconds(1.0);
    // Only the last moment, GrinderCoin, is still running here, since every earlier shake was
    // reset at the start of the next case.
    EXPECT_FALSE(controller->Shaker()->IsShaking());
}

TEST_F(ScreenShakesTest, AWeakerMomentNeverCutsAStrongerShakeButRestartsAFadedOne) {
    ScreenShakes::Play(ShakeEvent::ContainerExplosion);
    world.Step();
    // The blocks an explosion breaks bump, and the grinder buzzes, under the explosion's shake.
    ScreenShakes::Play(ShakeEvent::YearItemBreak);
    // Both weaker moments arrive one frame into the explosion, so the shaker must still report the
    // explosion's magnitude after them.
    ScreenShakes::Play(ShakeEvent::GrinderCoin);
    EXPECT_FLOAT_EQ(controller->Shaker()->Magnitude, MagnitudeOf(CameraShakeId::Explosion));
    // A stronger moment takes over a weaker shake at once.
    controller->ResetCameraShaker();
    // The same rule from the other side: Vibration runs first, and the stronger Bump replaces it
    // with no frame in between.
    ScreenShakes::Play(ShakeEvent::GrinderCoin);
    ScreenShakes::Play(ShakeEvent::KnockBack);
    EXPECT_FLOAT_EQ(controller->Shaker()->Magnitude, MagnitudeOf(CameraShakeId::Bump));
    // Once the explosion has faded below a bump's strength, the next bump plays.
    ScreenShakes::Play(ShakeEvent::ExplosionSkill);
    const game::CameraShaker* shaker = controller->Shaker();
    world.Step();
    ScreenShakes::Play(ShakeEvent::BlockBreak);
    EXPECT_FLOAT_EQ(shaker->Magnitude, MagnitudeOf(CameraShakeId::Explosion));
    // Magnitude keeps the preset's full value while the shake fades, so the strength left is
    // Magnitude times CurrentFadeTime: a magnitude of 2 at a fade time of 0.5 counts as 1. The
    // loop steps until that product is no longer above a bump's magnitude, or until the shake has
    // ended, and the next bump must then be accepted.
    while (shaker->IsShaking() && (!shaker->IsFadingOut() ||
                                   shaker->Magnitude * shaker->CurrentFadeTime() >
                                       MagnitudeOf(CameraShakeId::Bump)))
        world.Step();
    ScreenShakes::Play(ShakeEvent::BlockBreak);
    EXPECT_FLOAT_EQ(controller->Shaker()->Magnitude, MagnitudeOf(CameraShakeId::Bump));
}

TEST_F(ScreenShakesTest, ABrokenBlockBumpsTheCameraAndAHitAloneDoesNot) {
    game::GameContent::RegisterTemplates(world.templates());
    engine::GameObject* go = world.templates().Instantiate(
        world.scene(), game::GameContent::kPreEndingBlock, nullptr);
    auto* block = go->GetComponent<game::PreEndingRoadBreakable>();
    ASSERT_NE(block, nullptr);
    // The block starts with 5: a hit of 2 leaves 3 and must not shake the camera, and the hit of 3
    // then uses up the rest and breaks it.
    block->Initialize(5, 10.0f);
    block->TakeDamage(2);
    EXPECT_FALSE(controller->Shaker()->IsShaking());
    block->TakeDamage(3);
    EXPECT_TRUE(controller->Shaker()->IsShaking());
    EXPECT_FLOAT_EQ(controller->Shaker()->Magnitude, MagnitudeOf(CameraShakeId::Bump));
}

// Uses plain TEST with a world of its own, because the fixture would create a camera and its
// controller.
TEST(ScreenShakesWithoutCamera, PlayingWithoutACameraDoesNothing) {
    engine::World world;
    ScreenShakes::Play(ShakeEvent::ExplosionSkill);  // no controller: no crash, no shake
    EXPECT_EQ(ScreenShakes::Target(), nullptr);
}

}  // namespace
