/*
 * Checks how a camera maps between world, viewport and screen space, how the main camera is
 * chosen, how frustum culling and refused settings behave, and how fog strength is worked out. The
 * camera tests share a fixture that owns a World and builds tagged cameras with a fixed target
 * size, so pixel results can be written as plain numbers. Most of them project a point and either
 * compare it with a known pixel or convert it back. The fog test needs no World, because it works
 * on static settings that it resets before and after use.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

using namespace engine;

namespace {

// Compares each axis separately with an absolute tolerance, so callers pass a tighter one for unit
// directions and a looser one for pixel values.
void ExpectVec3Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// GoogleTest constructs a new fixture object for each test, so every test starts with its own
// World and no cameras from an earlier one.
class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const char* name, const char* tag = Camera::kMainCameraTag) {
        GameObject* go = world.scene().CreateGameObject(name);
        go->SetTag(tag);
        auto* cam = go->AddComponent<Camera>();
        // A fixed 1080 by 1920 target puts the screen centre at (540, 960), whatever the size of
        // the real screen.
        cam->SetTargetSize(1080, 1920);
        return cam;
    }
    World world;
};

}  // namespace

// The camera looks along +Z with +X to the right and +Y up on screen, origin bottom-left.
TEST_F(CameraTest, ScreenAxesMatchWorldAxes) {
    Camera* cam = MakeCamera("cam");
    const glm::vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
    // The z of a screen point is the depth along the view direction, not a 0 to 1 value, so a
    // point 10 units ahead gives 10.
    ExpectVec3Near(centre, {540, 960, 10});
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 540.0f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 960.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f) << "points behind have negative depth";

    // Clip depth: the near plane maps to -1 and the far plane to +1.
    const glm::mat4 vp = cam->viewProjectionMatrix();
    // The camera sits unrotated at the origin, so a world z equal to a clip plane distance lies
    // exactly on that plane. The division by w below turns clip depth into the -1 to +1 range.
    const glm::vec4 nearClip = vp * glm::vec4(0, 0, cam->nearClipPlane(), 1);
    const glm::vec4 farClip = vp * glm::vec4(0, 0, cam->farClipPlane(), 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
}

TEST_F(CameraTest, WorldScreenRoundTripsForPerspectiveAndOrthographic) {
    Camera* cam = MakeCamera("cam");
    cam->transform()->SetPosition({3, 8, -6});
    cam->transform()->SetEulerAngles({35, 20, 0});
    const glm::vec3 points[] = {{0, 0, 0}, {3, 2, 5}, {-4, 1, 12}, {2, -3, 30}};
    for (bool ortho : {false, true}) {
        cam->SetOrthographic(ortho);
        for (const glm::vec3& p : points) {
            const glm::vec3 s = cam->WorldToScreenPoint(p);
            // Converting back works only because s still carries the depth in z; x and y alone
            // would describe a whole line of points.
            ExpectVec3Near(cam->ScreenToWorldPoint(s), p);
            const glm::vec3 v = cam->WorldToViewportPoint(p);
            ExpectVec3Near(cam->ViewportToWorldPoint(v), p);
            // The tolerance is ten times looser here because pixel coordinates run into the
            // hundreds and thousands, which magnifies float rounding.
            ExpectVec3Near(cam->ViewportToScreenPoint(v), s, 1e-2f);
        }
    }
}

TEST_F(CameraTest, ScreenRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    Camera* cam = MakeCamera("cam");
    cam->transform()->SetPosition({0, 10, -10});
    cam->transform()->LookAt({0, 0, 0});
    const glm::vec3 target(2, 0, 1);
    const glm::vec3 s = cam->WorldToScreenPoint(target);
    const Ray ray = cam->ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The near distance is measured along forward. The ray goes off-centre, so the straight
    // distance from the camera to its origin is larger than the near plane value.
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform()->position(), cam->transform()->forward()),
                cam->nearClipPlane(), 1e-4f);
    // With a unit direction, this dot product is the distance along the ray to the point closest
    // to the target. GetPoint(t) equals the target only if the ray really passes through it.
    const float t = glm::dot(target - ray.origin, ray.direction);
    ExpectVec3Near(ray.GetPoint(t), target);

    cam->SetOrthographic(true);
    // Only the direction is checked, since s was projected in perspective and need not match the
    // target any more. Orthographic rays all run parallel to forward.
    const Ray ortho = cam->ScreenPointToRay({s.x, s.y});
    ExpectVec3Near(ortho.direction, cam->transform()->forward(), 1e-5f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    // Created before the others but without the main tag, so creation order alone must not make it
    // the main camera.
    Camera* ui = MakeCamera("ui", "Untagged");
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);  // re-enabled cameras queue behind the others
    EXPECT_EQ(Camera::main(), second);
    // Deactivating the whole object has to take its camera out of the running just as disabling
    // the component does.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    world.scene().DestroyImmediate(first->gameObject());
    // The second camera is still inactive and the remaining enabled one is untagged, so nothing
    // qualifies and the result is null.
    EXPECT_EQ(Camera::main(), nullptr);
    ui->gameObject()->SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), ui) << "the tag is read at the time of asking";
}

TEST_F(CameraTest, AspectFollowsTheWorldScreen) {
    auto* input = world.Add<Input>();
    input->SetScreenSize(800, 600);
    // MakeCamera is not used here, because its SetTargetSize call would fix the size this test
    // expects to come from Input.
    Camera* cam = world.scene().CreateGameObject("cam")->AddComponent<Camera>();
    EXPECT_EQ(cam->pixelWidth(), 800);
    EXPECT_FLOAT_EQ(cam->aspect(), 800.0f / 600.0f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 5}).x, 400.0f, 1e-3f);
    // An explicit aspect overrides the 800 by 600 screen until ResetAspect, after which later
    // screen changes count again: 1080 / 1920 = 0.5625.
    cam->SetAspect(1.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    cam->ResetAspect();
    input->SetScreenSize(1080, 1920);
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
}

TEST_F(CameraTest, FrustumCullingAndBadSettings) {
    Camera* cam = MakeCamera("cam");
    EXPECT_TRUE(cam->IsVisible({{0, 0, 10}, {1, 1, 1}}));
    EXPECT_FALSE(cam->IsVisible({{0, 0, -10}, {1, 1, 1}})) << "behind";
    EXPECT_FALSE(cam->IsVisible({{0, 0, 2000}, {1, 1, 1}})) << "beyond the far plane";
    EXPECT_FALSE(cam->IsVisible({{500, 0, 10}, {1, 1, 1}})) << "off to the side";

    LogCapture log;
    // Each of the three setters refuses its value with one error and keeps the old setting, so a
    // bad value cannot leave the projection half changed.
    cam->SetFarClipPlane(0.1f);
    cam->SetNearClipPlane(-1.0f);
    cam->SetFieldOfView(180.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(cam->farClipPlane(), 1000.0f);
    EXPECT_EQ(cam->fieldOfView(), 60.0f);

    // Moving both planes past each other works as a pair, whatever the old values were.
    cam->SetClipPlanes(0.3f, 1.0f);
    // Set one at a time, a near plane of 2000 would lie beyond the current far plane of 1. Passing
    // both lets the pair be judged together.
    cam->SetClipPlanes(2000.0f, 3000.0f);
    EXPECT_EQ(cam->nearClipPlane(), 2000.0f);
    EXPECT_EQ(cam->farClipPlane(), 3000.0f);
    // Near 5 beyond far 4 is refused as a whole. The count rises from 3 to 4 because the capture
    // keeps adding up.
    cam->SetClipPlanes(5.0f, 4.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_EQ(cam->nearClipPlane(), 2000.0f);
}

TEST(RenderSettingsTest, FogThatStartsAtTheFarPlane) {
    // These settings are static and outlive the test, so it resets them first and again at the
    // end.
    RenderSettings::Reset();
    RenderSettings::SetFog(true);
    RenderSettings::SetFogStartDistance(300.0f);
    RenderSettings::SetFogEndDistance(300.01f);
    EXPECT_EQ(RenderSettings::FogFactor(299.0f), 0.0f);
    EXPECT_EQ(RenderSettings::FogFactor(300.02f), 1.0f);
    RenderSettings::SetFogEndDistance(
        300.0f);  // a zero-length span is a wall, not a division by zero
    // Start and end are both 300, so a plain (d - start) / (end - start) would be 0 / 0. The
    // expected answer at the wall itself is full fog.
    EXPECT_EQ(RenderSettings::FogFactor(300.0f), 1.0f);
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::FogFactor(1e6f), 0.0f);
}
