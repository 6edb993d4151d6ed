/*
 * Keeps a camera's validated settings and derives matrices, point conversions, rays and the
 * visibility test from them on each call, so a change to the settings or the transform shows at
 * once. Enabling puts the camera in the shared RenderRegistry, where main() looks for it. Screen
 * conversions go through viewport space, whose z carries view-space depth; that lets
 * ViewportToCamera undo the projection without inverting a matrix. Setters that reject a value log
 * it and keep the old one.
 */
#include "engine/render/Camera.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {
namespace {

// Keeps a point on the camera plane from dividing by zero; its screen position is meaningless
// anyway, but it must stay finite.
constexpr float kMinClipW = 1e-6f;

bool FinitePositive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

// Covers destruction without a prior OnDisable, so the registry is not left holding a dead
// pointer. After a normal disable this is a second removal.
Camera::~Camera() {
    RenderRegistry::Remove(this);
}

void Camera::OnEnable() {
    RenderRegistry::Add(this);
}
void Camera::OnDisable() {
    RenderRegistry::Remove(this);
}

Camera* Camera::main() {
    World* world = World::Current();
    if (!world) return nullptr;
    const Scene* scene = &world->scene();
    // Cameras from other scenes are passed over even when they carry the tag.
    for (Camera* c : RenderRegistry::cameras())
        if (c->gameObject()->scene() == scene && c->gameObject()->CompareTag(kMainCameraTag))
            return c;
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees) || degrees <= 0.0f || degrees >= 180.0f) {
        Log::Error("Camera on '{}': field of view {} is outside (0, 180) degrees; ignored",
                   gameObject()->name(), degrees);
        return;
    }
    fieldOfView_ = degrees;
}

void Camera::SetNearClipPlane(float distance) {
    // Zero and negative distances are allowed for an orthographic camera, whose volume may reach
    // behind it.
    if (!std::isfinite(distance) || distance >= far_ || (!orthographic_ && distance <= 0.0f)) {
        Log::Error(
            "Camera on '{}': near plane {} must be positive and below the far plane {}; ignored",
            gameObject()->name(), distance, far_);
        return;
    }
    near_ = distance;
}

void Camera::SetFarClipPlane(float distance) {
    if (!std::isfinite(distance) || distance <= near_) {
        Log::Error("Camera on '{}': far plane {} must lie beyond the near plane {}; ignored",
                   gameObject()->name(), distance, near_);
        return;
    }
    far_ = distance;
}

// Checks the new pair against itself, not against the current planes. Going from 0.3 .. 1000 to
// 2000 .. 5000 works here, while SetNearClipPlane(2000) called first would be refused because 2000
// is not below 1000.
void Camera::SetClipPlanes(float nearDistance, float farDistance) {
    if (!std::isfinite(nearDistance) || !std::isfinite(farDistance) ||
        farDistance <= nearDistance || (!orthographic_ && nearDistance <= 0.0f)) {
        Log::Error(
            "Camera on '{}': clip planes {} .. {} are not a positive, increasing pair; ignored",
            gameObject()->name(), nearDistance, farDistance);
        return;
    }
    near_ = nearDistance;
    far_ = farDistance;
}

void Camera::SetOrthographicSize(float halfHeight) {
    if (!FinitePositive(halfHeight)) {
        Log::Error("Camera on '{}': orthographic size {} must be positive; ignored",
                   gameObject()->name(), halfHeight);
        return;
    }
    orthographicSize_ = halfHeight;
}

float Camera::aspect() const {
    // Zero means no explicit aspect. Both pixel sizes are positive on every path, so the division
    // is defined; the default 1080 by 1920 gives 0.5625.
    if (aspect_ > 0.0f) return aspect_;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

void Camera::SetAspect(float a) {
    if (!FinitePositive(a)) {
        Log::Error("Camera on '{}': aspect {} must be positive; ignored", gameObject()->name(), a);
        return;
    }
    aspect_ = a;
}

int Camera::pixelWidth() const {
    if (targetWidth_ > 0) return targetWidth_;
    if (const Input* input = World::Service<Input>(); input && input->ScreenWidth() > 0)
        return input->ScreenWidth();
    return kDefaultPixelWidth;
}

int Camera::pixelHeight() const {
    if (targetHeight_ > 0) return targetHeight_;
    if (const Input* input = World::Service<Input>(); input && input->ScreenHeight() > 0)
        return input->ScreenHeight();
    return kDefaultPixelHeight;
}

void Camera::SetTargetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Camera on '{}': target size {}x{} must be positive; ignored",
                   gameObject()->name(), width, height);
        return;
    }
    targetWidth_ = width;
    targetHeight_ = height;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const glm::quat inverseRotation = glm::inverse(t->rotation());
    // The translation is undone first, then the rotation. With no rotation and the camera at z =
    // -10, the world origin lands at view z = 10.
    return glm::mat4_cast(inverseRotation) * glm::translate(glm::mat4(1.0f), -t->position());
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic_) {
        const float h = orthographicSize_, w = orthographicSize_ * a;
        return glm::orthoLH_NO(-w, w, -h, h, near_, far_);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), a, near_, far_);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    float w = clip.w;
    // w is the view depth in perspective and 1 in orthographic. The clamp keeps its sign, so a
    // point just behind the camera stays mirrored through the centre.
    if (std::abs(w) < kMinClipW) w = w < 0.0f ? -kMinClipW : kMinClipW;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// Inverse of the projection for a known depth. At 60 degrees, aspect 0.5625 and depth 10, the
// corner (1, 1) has ndc (1, 1) and half height about 0.577, giving about (3.25, 5.77, 10). In
// perspective, depth 0 collapses every point onto the camera position.
glm::vec3 Camera::ViewportToCamera(const glm::vec3& viewport) const {
    const glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    const float a = aspect();
    if (orthographic_)
        return {ndc.x * orthographicSize_ * a, ndc.y * orthographicSize_, viewport.z};
    const float halfHeight = std::tan(glm::radians(fieldOfView_) * 0.5f);
    return {ndc.x * halfHeight * a * viewport.z, ndc.y * halfHeight * viewport.z, viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform* t = transform();
    return t->position() + t->rotation() * ViewportToCamera(viewport);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    return {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    const Transform* t = transform();
    const glm::vec3 origin = ViewportToWorldPoint({viewport, near_});
    if (orthographic_) return {origin, t->forward()};
    // Perspective rays fan out from the camera position through the near-plane point, while
    // orthographic ones are parallel. The length test below avoids dividing by zero if the two
    // points coincide.
    const glm::vec3 dir = origin - t->position();
    const float len = glm::length(dir);
    return {origin, len > 0.0f ? dir / len : t->forward()};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 v = ScreenToViewportPoint({screen, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

bool Camera::IsVisible(const Bounds& b) const {
    // Planes of the clip volume -w <= x, y, z <= w read off the rows of the matrix.
    const glm::mat4 m = glm::transpose(viewProjectionMatrix());
    // After the transpose m[i] is row i, so w + x >= 0 becomes m[3] + m[0]. The planes stay
    // unnormalised, since only the sign of the result is used.
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1],
                                 m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        // Reach of the box toward the plane's inside.
        const float r =
            std::abs(n.x) * b.extents.x + std::abs(n.y) * b.extents.y + std::abs(n.z) * b.extents.z;
        // Lying wholly outside one plane is enough to reject. For an unrotated orthographic camera
        // at the origin with size 5 and aspect 1, the left plane is (0.2, 0, 0, 1): a box at x =
        // -6 with extent 2 gives -1.2 + 1 + 0.4 = 0.2 and stays, one at x = -8 gives -0.2 and is
        // rejected. True means that no single plane excludes the box.
        if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
    }
    return true;
}

}  // namespace engine
