/*
 * Places the camera at a distance from a followed target and eases it toward the wanted framing.
 * Callers set the parameters; each late update moves the current_ values toward them, derives a
 * chase point and rotation, then adds offsets and shake to the resulting pose. Initialize should
 * run before a framing is applied, because it records the values that ResetParameters and the clip
 * and fog handling go back to.
 */
#include "game/presentation/CameraController.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/GameConfigs.h"
#include "game/presentation/CameraShakeConfigs.h"
#include "game/presentation/CameraShaker.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// With the factor clamped, a long frame lands on b instead of overshooting: a speed of 5 and a
// step of 0.3 s give 1.5, used as 1.
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

}  // namespace

CameraController::CameraController() {
    SetUpdateEventMask(engine::kUseLateUpdate);
}
CameraController::~CameraController() = default;

// Prefers a camera on this object and falls back to the main camera; a failed search is repeated
// on the next call.
engine::Camera* CameraController::GetCamera() {
    if (engine::Camera* cached = camera_.Get()) return cached;
    engine::Camera* found = GetComponent<engine::Camera>();
    if (!found) found = engine::Camera::main();
    camera_ = found;
    return found;
}

void CameraController::SaveClipAndFog() {
    if (engine::Camera* camera = GetCamera()) {
        savedNearClip_ = camera->nearClipPlane();
        savedFarClip_ = camera->farClipPlane();
    } else {
        engine::Log::Warning("CameraController '{}': no camera to read the clip planes from",
                             gameObject()->name());
    }
    savedFogStart_ = engine::RenderSettings::fogStartDistance();
    savedFogEnd_ = engine::RenderSettings::fogEndDistance();
    clipSaved_ = true;
}

void CameraController::Initialize() {
    saved_ = SavedParameters{distance,
                             height,
                             tiltAngle,
                             panAngle,
                             positionClampFactor,
                             finalOffset,
                             positionalTweenSpeed,
                             rotationalTweenSpeed,
                             cameraShakeConfigs};
    SaveClipAndFog();
    _forceFlattenHorizontal = false;
    shaker_ = std::make_unique<CameraShaker>(cameraShakeConfigs.get(), GameConfigs::Live(), random_);
    isInitialized_ = true;
}

// A framing does not touch finalOffset.x. Clip planes change at once while the other values ease
// in, unless an instant update is asked for; that comes last because it copies the fields written
// here.
void CameraController::ApplyFraming(const CameraFraming& framing) {
    distance = framing.distance;
    height = framing.height;
    tiltAngle = framing.tiltAngle;
    panAngle = framing.panAngle;
    finalOffset.y = framing.finalOffsetY;
    finalOffset.z = framing.finalOffsetZ;
    SetNearFarClipPlaneDistance(framing.nearClipDistance, framing.farClipDistance,
                                framing.adjustFog);
    if (framing.forceUpdateInstantly) ForceUpdateInstantly();
}

void CameraController::SetNearFarClipPlaneDistance(std::optional<float> nearClipDistance,
                                                   std::optional<float> farClipDistance,
                                                   bool adjustFog) {
    // Before Initialize there is nothing saved to restore; what the camera has now is the
    // best stand-in.
    if (!clipSaved_) SaveClipAndFog();
    const float nearClip = nearClipDistance.value_or(savedNearClip_);
    const float farClip = farClipDistance.value_or(savedFarClip_);
    if (engine::Camera* camera = GetCamera()) camera->SetClipPlanes(nearClip, farClip);
    // The fog thickens only at the far plane, so a short far plane does not fog the board.
    const bool fogFollows = farClipDistance.has_value() && adjustFog;
    // A far plane of 60 gives fog from 60 to 60.01; the small gap keeps start and end apart.
    engine::RenderSettings::SetFogStartDistance(fogFollows ? *farClipDistance : savedFogStart_);
    engine::RenderSettings::SetFogEndDistance(fogFollows ? *farClipDistance + 0.01f : savedFogEnd_);
}

void CameraController::ShakeCamera(CameraShakeId shakeId, bool resetPreviousShakes) {
    if (!shaker_) {
        engine::Log::Warning("CameraController: shake {} before Initialize; ignored",
                             CameraShakeIdName(shakeId));
        return;
    }
    if (resetPreviousShakes) shaker_->ResetShaker();
    shaker_->Shake(shakeId);
}

void CameraController::ResetCameraShaker() {
    if (shaker_) shaker_->ResetShaker();
    shakePosition_ = glm::vec3(0.0f);
    shakeRotation_ = glm::vec3(0.0f);
}

// Restores the wanted values only: current_ stays, so the camera eases back, and clip planes and
// fog are left as they are.
void CameraController::ResetParameters() {
    if (saved_) {
        distance = saved_->distance;
        height = saved_->height;
        tiltAngle = saved_->tiltAngle;
        panAngle = saved_->panAngle;
        positionClampFactor = saved_->positionClampFactor;
        finalOffset = saved_->finalOffset;
        positionalTweenSpeed = saved_->positionalTweenSpeed;
        rotationalTweenSpeed = saved_->rotationalTweenSpeed;
        cameraShakeConfigs = saved_->cameraShakeConfigs;
    }
    ResetCameraShaker();
}

// Does not advance the shaker; the latest shake offsets are used again.
void CameraController::ForceUpdateInstantly() {
    if (TargetTransform()) UpdateForTargetChase(true);
}

void CameraController::LateUpdate() {
    if (!TargetTransform()) return;
    // The shaker advances before the pose is computed so that this frame shows its new offsets.
    if (shaker_) {
        shaker_->Update(engine::Time::DeltaTime());
        shakePosition_ = shaker_->PositionFactor();
        shakeRotation_ = shaker_->RotationFactor();
    }
    UpdateForTargetChase(false);
}

void CameraController::UpdateForTargetChase(bool isInstant) {
    engine::Transform* target = TargetTransform();
    if (!target) return;
    const float dt = engine::Time::DeltaTime();

    // The instant path overwrites current_, so later easing starts from the snapped framing.
    if (isInstant) {
        current_ = Framing{distance, height, tiltAngle, panAngle, finalOffset};
    } else {
        // Each frame closes a share of the remaining gap: speed 5 at 0.02 s gives 0.1, so a
        // distance of 10 heading for 20 goes to 11, then 11.9.
        const float positional = positionalTweenSpeed * dt;
        const float rotational = rotationalTweenSpeed * dt;
        current_.distance = Lerp(current_.distance, distance, positional);
        current_.height = Lerp(current_.height, height, positional);
        current_.offset = Lerp(current_.offset, finalOffset, positional);
        current_.pan = Lerp(current_.pan, panAngle, rotational);
        current_.tilt = Lerp(current_.tilt, tiltAngle, rotational);
    }

    glm::vec3 followed = target->position();
    // The factor is a percentage of the way from pivot to target: with the pivot at x 0, the
    // target at x 8 and a factor of 25, the followed x is 2.
    if (engine::Transform* pivot = PivotTransform())
        followed =
            Lerp(pivot->position(), followed, static_cast<float>(positionClampFactor) / 100.0f);
    const glm::vec3 chase = followed + glm::vec3(0.0f, current_.height, 0.0f);
    chasePoint_ = isInstant ? chase : Lerp(chasePoint_, chase, positionalTweenSpeed * dt);

    // Pan turns about the target's up axis and tilt about the already panned right axis, so the
    // order matters. With an unrotated target, pan 0, tilt 30 and distance 10, the camera sits 5
    // above and 8.66 behind the chase point.
    chaseRotation_ = target->rotation() * glm::angleAxis(glm::radians(current_.pan), kUp) *
                     glm::angleAxis(glm::radians(current_.tilt), kRight);

    engine::Transform* self = transform();
    self->SetLocalPosition(chasePoint_ - (chaseRotation_ * kForward) * current_.distance);
    self->LookAt(chasePoint_);

    // The aim is settled before the offsets, so they shift the camera without turning it back to
    // the chase point. Looking straight down leaves no horizontal forward; the zero vector then
    // drops the x and z offsets instead of dividing by almost nothing.
    glm::vec3 flatForward = self->forward();
    flatForward.y = 0.0f;
    const float length = glm::length(flatForward);
    flatForward = length > 1e-6f ? flatForward / length : glm::vec3(0.0f);
    self->SetPosition(self->position() + current_.offset.y * kUp + current_.offset.z * flatForward +
                      current_.offset.x * glm::cross(flatForward, kUp) + shakePosition_);
    // Skipped without a shake: the Euler round trip would wear at the aim near straight down.
    if (shakeRotation_ != glm::vec3(0.0f))
        self->SetLocalEulerAngles(self->localEulerAngles() + shakeRotation_);

    // Done last so that sideways offset and shake are cancelled too; the rotation is untouched.
    if (_forceFlattenHorizontal) {
        glm::vec3 p = self->position();
        p.x = 0.0f;
        self->SetPosition(p);
    }
}

}  // namespace game
