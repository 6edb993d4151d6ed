// The chase camera: where it sits for a target and a road pivot, how each stage framing lands
// (snapped or glided), the horizontal lock of the Plinko states, the clip planes with the fog,
// and the shake on top.

#include "game/presentation/CameraController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/GameConfigs.h"
#include "game/presentation/CameraShakeConfigs.h"
#include "game/presentation/CameraShaker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using game::CameraController;
using game::CameraFraming;
using game::GameplayStage;

// Compares by the length of the difference vector, not component by component, so the tolerance
// bounds the whole error. It works for any type with a minus operator that glm::length accepts.
MATCHER_P2(Near, expected, tolerance, "") {
    return glm::length(arg - expected) <= tolerance;
}

// Puts a camera and a controller on one tagged object, with a separate target and road pivot. The
// constructor does not call Initialize: each test does so itself, because the clip planes, the fog
// and the controller fields that are set by then become the values the controller later returns
// to.
class CameraControllerTest : public ::testing::Test {
protected:
    CameraControllerTest() : world(engine::WorldDef{1.0 / 60.0}) {
        // The fog lives in static settings that outlast a single test, so it is reset here and
        // again in the destructor. Otherwise a Plinko fog distance could leak into the next test.
        engine::RenderSettings::Reset();
        engine::GameObject* cameraObject = world.scene().CreateGameObject("Main Camera");
        cameraObject->SetTag(engine::Camera::kMainCameraTag);
        camera = cameraObject->AddComponent<engine::Camera>();
        controller = cameraObject->AddComponent<CameraController>();
        controller->SetRandom(&random);
        target = world.scene().CreateGameObject("Player")->transform();
        pivot = world.scene().CreateGameObject("RoadPivot")->transform();
        // Every camera key distinct, so one framing cannot pass for another.
        float n = 1.0f;
        // The keys are numbered 1 to 26 in list order: runner 1-5, menu 6-10, mini-game 11-15,
        // Plinko 16-20, Plinko upgrade 21-26. The upgrade block has six keys because it also has
        // an offset y (25) before its offset z (26). The table in
        // EachStageFramingLandsOnTheController and the glide numbers further down depend on this
        // order, so a key that is added or moved here shifts them.
        for (float* key : {&configs.CameraRunnerModeDistance,
                           &configs.CameraRunnerModeHeight,
                           &configs.CameraRunnerModeTiltAngle,
                           &configs.CameraRunnerModePanAngle,
                           &configs.CameraRunnerModeOffsetZ,
                           &configs.CameraMenuModeDistance,
                           &configs.CameraMenuModeHeight,
                           &configs.CameraMenuModeTiltAngle,
                           &configs.CameraMenuModePanAngle,
                           &configs.CameraMenuModeOffsetZ,
                           &configs.CameraMiniGameModeDistance,
                           &configs.CameraMiniGameModeHeight,
                           &configs.CameraMiniGameModeTiltAngle,
                           &configs.CameraMiniGameModePanAngle,
                           &configs.CameraMiniGameModeOffsetZ,
                           &configs.CameraPlinkoModeDistance,
                           &configs.CameraPlinkoModeHeight,
                           &configs.CameraPlinkoModeTiltAngle,
                           &configs.CameraPlinkoModePanAngle,
                           &configs.CameraPlinkoModeOffsetZ,
                           &configs.CameraPlinkoUpgradeModeDistance,
                           &configs.CameraPlinkoUpgradeModeHeight,
                           &configs.CameraPlinkoUpgradeModeTiltAngle,
                           &configs.CameraPlinkoUpgradeModePanAngle,
                           &configs.CameraPlinkoUpgradeModeOffsetY,
                           &configs.CameraPlinkoUpgradeModeOffsetZ})
            *key = n++;
        // The far planes stay out of the numbering and get values of their own, which the farClip
        // column of the framing table repeats.
        configs.CameraPlinkoModeFarClipDistance = 120.0f;
        configs.CameraPlinkoUpgradeModeFarClipDistance = 140.0f;
    }
    ~CameraControllerTest() override { engine::RenderSettings::Reset(); }

    // A controller with a plain framing: no height, tilt, pan or offset.
    void PlainFraming(float distance = 7.0f) {
        // Sets only the wanted framing. The camera takes it over in a later step, or at once
        // through ForceUpdateInstantly.
        controller->distance = distance;
        controller->height = 0.0f;
        controller->tiltAngle = 0.0f;
        controller->panAngle = 0.0f;
        controller->finalOffset = glm::vec3(0.0f);
    }

    // Declared before the world, so it is constructed first and destroyed last, and spans the
    // world's whole life.
    engine::LogCapture log;
    engine::World world;
    // The fixed seed makes the shake test run the same way each time.
    engine::Random random{7};
    game::GameConfigs configs;
    // These four point into objects of the world's scene, and the fixture never deletes them.
    // After a test destroys an object, the matching pointer must not be used again.
    engine::Camera* camera = nullptr;
    CameraController* controller = nullptr;
    engine::Transform* target = nullptr;
    engine::Transform* pivot = nullptr;
};

TEST_F(CameraControllerTest, SitsBehindTheFollowedPointBetweenRoadAndPlayer) {
    controller->Initialize();
    PlainFraming();
    controller->SetTarget(target);
    controller->SetPivot(pivot);
    target->SetPosition({1.0f, 0.0f, 10.0f});
    pivot->SetPosition({0.0f, 0.0f, 10.0f});
    // Skips the smoothing, so the exact end position can be compared without stepping the world.
    controller->ForceUpdateInstantly();
    // 80 % of the way from the road centre to the player: 0.8 to the right.
    EXPECT_THAT(controller->ChasePoint(), Near(glm::vec3(0.8f, 0.0f, 10.0f), 1e-4f));
    // The target faces +z, so a distance of 7 puts the camera at z = 10 - 7 = 3, with the chase
    // point's x of 0.8.
    EXPECT_THAT(controller->transform()->position(), Near(glm::vec3(0.8f, 0.0f, 3.0f), 1e-4f));
    EXPECT_THAT(controller->transform()->forward(), Near(glm::vec3(0, 0, 1), 1e-4f));

    // Without a pivot the player alone is followed.
    controller->SetPivot(nullptr);
    // With the pivot gone the 80 % blend no longer applies and x goes from 0.8 to the player's own
    // 1.0.
    controller->ForceUpdateInstantly();
    EXPECT_THAT(controller->ChasePoint(), Near(glm::vec3(1.0f, 0.0f, 10.0f), 1e-4f));
}

TEST_F(CameraControllerTest, HeightTiltPanAndOffsetPlaceTheCamera) {
    controller->Initialize();
    PlainFraming(10.0f);
    controller->height = 2.0f;
    controller->tiltAngle = 30.0f;
    controller->SetTarget(target);
    controller->ForceUpdateInstantly();
    // Looking down 30 degrees at a point 2 above the player, from 10 away.
    const glm::vec3 chase(0.0f, 2.0f, 0.0f);
    const float rad = glm::radians(30.0f);
    // With sin 30° = 0.5 and cos 30° = 0.866 the camera lands at about (0, 2 + 5, -8.66). The tilt
    // swings it around the raised point at a constant distance of 10.
    EXPECT_THAT(
        controller->transform()->position(),
        Near(chase + glm::vec3(0.0f, 10.0f * std::sin(rad), -10.0f * std::cos(rad)), 1e-3f));
    // This is the unit vector from the camera back to the chase point, so the camera aims at the
    // point 2 above the player and not at the player's origin.
    EXPECT_THAT(controller->transform()->forward(),
                Near(glm::vec3(0.0f, -std::sin(rad), std::cos(rad)), 1e-3f));

    // The player's own yaw turns the camera with it; a pan turns it further.
    target->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // The tilt is cleared so that only the turns about the y axis affect the next positions.
    controller->tiltAngle = 0.0f;
    controller->ForceUpdateInstantly();
    // A yaw of 90 degrees turns the player's forward from +z to +x, so 10 behind is x = -10.
    EXPECT_THAT(controller->transform()->position(), Near(glm::vec3(-10.0f, 2.0f, 0.0f), 1e-3f));
    controller->panAngle = 90.0f;
    controller->ForceUpdateInstantly();
    // Yaw and pan add up: 90 + 90 = 180 degrees, the view direction is -z and the camera stands at
    // z = +10.
    EXPECT_THAT(controller->transform()->position(), Near(glm::vec3(0.0f, 2.0f, 10.0f), 1e-3f));

    // The offset after aiming: y up, z along the flat forward, x along forward × up.
    target->SetRotation(glm::quat(1, 0, 0, 0));
    controller->panAngle = 0.0f;
    controller->ForceUpdateInstantly();
    // The position without an offset, here (0, 2, -10), is the base that the offset is measured
    // from.
    const glm::vec3 aimed = controller->transform()->position();
    // With forward (0, 0, 1) and up (0, 1, 0) the cross product is (-1, 0, 0). An offset x of 1
    // therefore moves the camera by -1 in world x, which is why the expected shift is (-1, 2, 3).
    controller->finalOffset = glm::vec3(1.0f, 2.0f, 3.0f);
    controller->ForceUpdateInstantly();
    EXPECT_THAT(controller->transform()->position(),
                Near(aimed + glm::vec3(-1.0f, 2.0f, 3.0f), 1e-3f));
}

// One row of the framing table: the stage and its active flag go into ForStage, the rest is what
// the controller and the camera must show afterwards.
struct FramingCase {
    const char* name;
    GameplayStage stage;
    bool active;
    float distance;  // the stage's first key (the others follow it in the fixture's numbering)
    float offsetY;
    float offsetZ;
    // Empty means the framing names no far plane, so the camera and the fog keep the values they
    // had at Initialize.
    std::optional<float> farClip;
};

TEST_F(CameraControllerTest, EachStageFramingLandsOnTheController) {
    // Set before Initialize, since these are the values that rows without a far plane are checked
    // against.
    camera->SetClipPlanes(0.5f, 800.0f);
    engine::RenderSettings::SetFogStartDistance(40.0f);
    engine::RenderSettings::SetFogEndDistance(250.0f);
    controller->Initialize();
    // A framing writes only y and z of the offset. A nonzero x makes it visible if one overwrote
    // it.
    controller->finalOffset.x = 0.25f;
    const FramingCase cases[] = {
        {"runner", GameplayStage::Runner, true, 1, 0, 5, std::nullopt},
        {"pre-ending uses runner", GameplayStage::PreEnding, true, 1, 0, 5, std::nullopt},
        {"menu", GameplayStage::Runner, false, 6, 0, 10, std::nullopt},
        {"mini-game", GameplayStage::MiniGame, true, 11, 0, 15, std::nullopt},
        {"plinko", GameplayStage::Plinko, true, 16, 0, 20, 120.0f},
        {"plinko upgrade", GameplayStage::PlinkoUpgradeStage, true, 21, 25, 26, 140.0f},
    };
    // The rows run one after another on the same controller, so each framing must also replace
    // what the row before it left behind.
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Instant is false here, but the public fields change at once all the same. Only the
        // Current values glide.
        controller->ApplyFraming(CameraFraming::ForStage(c.stage, c.active, false, configs));
        EXPECT_EQ(controller->distance, c.distance);
        EXPECT_EQ(controller->height, c.distance + 1);
        EXPECT_EQ(controller->tiltAngle, c.distance + 2);
        EXPECT_EQ(controller->panAngle, c.distance + 3);
        EXPECT_EQ(controller->finalOffset, glm::vec3(0.25f, c.offsetY, c.offsetZ));  // x is kept
        EXPECT_EQ(camera->nearClipPlane(), 0.5f);
        EXPECT_EQ(camera->farClipPlane(), c.farClip.value_or(800.0f));
        // With a far plane the fog starts exactly there and ends 0.01 further on: 120 gives 120
        // and 120.01.
        EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), c.farClip.value_or(40.0f));
        EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(),
                        c.farClip ? *c.farClip + 0.01f : 250.0f);
    }
}

TEST_F(CameraControllerTest, RunnerAndMenuSnapWhenInstantOtherFramingsGlide) {
    controller->Initialize();
    PlainFraming(7.0f);
    controller->SetTarget(target);
    // Settles the Current values on the plain framing, so that the runner values below can only
    // come from the snap.
    controller->ForceUpdateInstantly();

    // Nothing is stepped between this call and the checks: the snap has to happen inside
    // ApplyFraming.
    controller->ApplyFraming(CameraFraming::ForStage(GameplayStage::Runner, true, true, configs));
    EXPECT_EQ(controller->CurrentDistance(), 1.0f);
    EXPECT_EQ(controller->CurrentHeight(), 2.0f);
    EXPECT_EQ(controller->CurrentTiltAngle(), 3.0f);
    EXPECT_EQ(controller->CurrentPanAngle(), 4.0f);
    EXPECT_EQ(controller->CurrentOffset(), glm::vec3(0.0f, 0.0f, 5.0f));

    // The mini-game framing ignores instant and glides: distance, height and offset at the
    // positional speed (10 per second), tilt and pan at the rotational speed (1 per second).
    controller->ApplyFraming(CameraFraming::ForStage(GameplayStage::MiniGame, true, true, configs));
    // Still the runner's value of 1, although the wanted distance is already 11. The glide starts
    // with the next step.
    EXPECT_EQ(controller->CurrentDistance(), 1.0f);
    world.Step();
    // The share of the gap closed in one step of 1/60 s. The distance goes from 1 to 1 + 10 / 6 =
    // 2.667, while the tilt goes only from 3 to 3 + 10 / 60 = 3.167.
    const float p = 10.0f / 60.0f, r = 1.0f / 60.0f;
    EXPECT_NEAR(controller->CurrentDistance(), 1.0f + (11.0f - 1.0f) * p, 1e-4f);
    EXPECT_NEAR(controller->CurrentHeight(), 2.0f + (12.0f - 2.0f) * p, 1e-4f);
    EXPECT_NEAR(controller->CurrentTiltAngle(), 3.0f + (13.0f - 3.0f) * r, 1e-4f);
    EXPECT_NEAR(controller->CurrentPanAngle(), 4.0f + (14.0f - 4.0f) * r, 1e-4f);
    EXPECT_NEAR(controller->CurrentOffset().z, 5.0f + (15.0f - 5.0f) * p, 1e-4f);
    // Only the distance is checked after these 180 steps, since tilt and pan move at a tenth of
    // its speed and need longer to settle.
    world.StepSeconds(3.0);
    EXPECT_NEAR(controller->CurrentDistance(), 11.0f, 1e-3f);

    // The chase point glides after a moving player rather than jumping.
    target->SetPosition({0.0f, 0.0f, 6.0f});
    // One step must move the chase point off 0 without reaching 6. The exact share is left open.
    world.Step();
    const float z = controller->ChasePoint().z;
    EXPECT_GT(z, 0.0f);
    EXPECT_LT(z, 6.0f);
}

TEST_F(CameraControllerTest, TheHorizontalLockHoldsTheCameraOnTheBoardPlane) {
    controller->Initialize();
    PlainFraming();
    controller->SetTarget(target);
    target->SetPosition({5.0f, 1.0f, 3.0f});
    controller->SetHorizontalLock(true);
    // The player runs from x = 5 to x = 14, yet the camera's x must be exactly 0 from the first
    // step on: the lock pins it rather than easing it towards the plane.
    for (int i = 0; i < 10; ++i) {
        target->SetPosition({5.0f + static_cast<float>(i), 1.0f, 3.0f});
        world.Step();
        EXPECT_EQ(controller->transform()->position().x, 0.0f);
    }
    controller->SetHorizontalLock(false);
    world.Step();
    // Once released, a single step is enough to take the camera more than 1 towards the player at
    // x = 14.
    EXPECT_GT(controller->transform()->position().x, 1.0f);

    controller->SetHorizontalLock(true);
    controller->Initialize();  // start-up clears the lock
    EXPECT_FALSE(controller->HorizontalLock());
}

TEST_F(CameraControllerTest, ClipPlanesAndFogFollowTheRules) {
    camera->SetClipPlanes(0.3f, 1000.0f);
    engine::RenderSettings::SetFogStartDistance(20.0f);
    engine::RenderSettings::SetFogEndDistance(300.0f);
    // Remembers near 0.3, far 1000 and fog 20 to 300 as the values that empty arguments go back
    // to.
    controller->Initialize();

    controller->SetNearFarClipPlaneDistance(std::nullopt, 300.0f, true);
    EXPECT_EQ(camera->farClipPlane(), 300.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), 300.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), 300.01f);

    // The call before moved the fog to 300 and 300.01. With the last argument false it must return
    // to its initial 20 and 300, not stay where that call put it.
    controller->SetNearFarClipPlaneDistance(1.0f, 50.0f, false);  // the fog does not follow
    EXPECT_EQ(camera->nearClipPlane(), 1.0f);
    EXPECT_EQ(camera->farClipPlane(), 50.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), 20.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), 300.0f);

    // Empty means the initial value, not the latest one: near goes from 1 back to 0.3 and far from
    // 50 back to 1000.
    controller->SetNearFarClipPlaneDistance(std::nullopt, std::nullopt, true);
    EXPECT_EQ(camera->nearClipPlane(), 0.3f);
    EXPECT_EQ(camera->farClipPlane(), 1000.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), 20.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), 300.0f);

    // The code default of the Plinko far plane is 1 (the shipped asset sets 120); it applies as is.
    const game::GameConfigs defaults;
    controller->ApplyFraming(CameraFraming::ForStage(GameplayStage::Plinko, true, false, defaults));
    EXPECT_EQ(camera->farClipPlane(), 1.0f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), 1.0f);
}

TEST_F(CameraControllerTest, WithoutATargetTheCameraStaysPut) {
    controller->Initialize();
    // Placed by hand after Initialize, so any move by the forced update or the five steps would
    // show in the exact comparison.
    controller->transform()->SetPosition({3.0f, 4.0f, 5.0f});
    controller->ForceUpdateInstantly();
    world.StepFrames(5);
    EXPECT_EQ(controller->transform()->position(), glm::vec3(3.0f, 4.0f, 5.0f));
    // A target that is destroyed stops the camera the same way.
    controller->SetTarget(target);
    // The object is gone at once and the fixture's target pointer dangles from here on, so the
    // test asks only the controller, which must answer with null.
    engine::DestroyImmediate(target->gameObject());
    world.StepFrames(2);
    EXPECT_EQ(controller->TargetTransform(), nullptr);
}

TEST_F(CameraControllerTest, ResetParametersRestoresTheInitialFraming) {
    // These fields are changed before Initialize because that is the moment ResetParameters
    // restores them from.
    controller->distance = 9.0f;
    controller->positionClampFactor = 50;
    controller->Initialize();
    // Overwrites the distance with 16 and the offset z with 20, so the reset has something to
    // undo.
    controller->ApplyFraming(CameraFraming::ForStage(GameplayStage::Plinko, true, false, configs));
    controller->positionClampFactor = 100;
    controller->ResetParameters();
    EXPECT_EQ(controller->distance, 9.0f);
    EXPECT_EQ(controller->positionClampFactor, 50);
    EXPECT_EQ(controller->finalOffset, glm::vec3(0.0f));
}

TEST_F(CameraControllerTest, AShakeJittersTheCameraAndDiesAway) {
    auto presets = std::make_shared<game::CameraShakeConfigs>();
    // The preset fades in over 0.1 s and out over 0.3 s and influences position and rotation on
    // all axes.
    presets->cameraShakeConfigs.push_back(
        {game::CameraShakeId::Bump, 2.0f, 8.0f, 0.1f, 0.3f, glm::vec3(1.0f), glm::vec3(1.0f)});
    controller->cameraShakeConfigs = presets;
    controller->Initialize();
    PlainFraming();
    controller->SetTarget(target);
    controller->ForceUpdateInstantly();
    world.Step();
    // The resting position after an ordinary step, which the jitter and the return are both
    // measured against.
    const glm::vec3 still = controller->transform()->position();
    EXPECT_FALSE(controller->Shaker()->IsShaking());  // nothing shakes until asked

    controller->ShakeCamera(game::CameraShakeId::Bump, true);
    float biggest = 0.0f;
    // A single frame's jitter can happen to be close to zero, so the largest offset over 15 frames
    // (0.25 s) is taken.
    for (int i = 0; i < 15; ++i) {
        world.Step();
        biggest = std::max(biggest, glm::length(controller->transform()->position() - still));
    }
    EXPECT_GT(biggest, 0.01f);
    world.StepSeconds(1.0);
    EXPECT_FALSE(controller->Shaker()->IsShaking());
    // Back at the resting position: the shake is laid over the followed position and leaves no
    // drift behind.
    EXPECT_THAT(controller->transform()->position(), Near(still, 1e-4f));

    // The list holds only Bump, so this request must end in a log message and nothing worse.
    controller->ShakeCamera(game::CameraShakeId::Explosion, false);  // no such preset here
    EXPECT_TRUE(log.Contains("no preset for the shake Explosion"));
}

}  // namespace
