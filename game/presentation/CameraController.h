#pragma once
// The chase camera. It follows a point between the road's centre line (the pivot) and the
// player (the target), sits behind and above it by a distance, a height, a tilt and a pan
// taken from the player's orientation, and is shifted by a final offset. The current values
// glide toward the framing fields unless a change is instant. In the Plinko states a horizontal
// lock holds the camera on the board's plane (world x = 0). A shaker adds jitter on top.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/presentation/CameraShakeConfig.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>

namespace engine {
class Camera;
class Random;
class Transform;
}  // namespace engine

namespace game {

class CameraShaker;
class CameraShakeConfigs;
struct CameraFraming;

/// Component on the camera object; the gameplay controller initialises and frames it.
class CameraController final : public engine::Component {
public:
    /// Distance from the chase point backwards along the view direction, world units.
    float distance = 7.0f;
    /// Height of the chase point above the followed point, world units.
    float height = 2.0f;
    /// Rotation about the right axis, degrees (positive looks down).
    float tiltAngle = 20.0f;
    /// Rotation about the up axis, degrees.
    float panAngle = 0.0f;
    /// Percent of the way from the road pivot to the player that the camera follows.
    int positionClampFactor = 80;
    /// Offset after aiming, world units: y up, z along the horizontal forward, x along the
    /// horizontal cross of forward and up.
    glm::vec3 finalOffset{0.0f};
    /// Approach rate of distance, height, offset and chase point, per second.
    float positionalTweenSpeed = 10.0f;
    /// Approach rate of tilt and pan, per second.
    float rotationalTweenSpeed = 1.0f;
    /// Shake presets (shared with whoever loaded them); none: only the default shake plays.
    std::shared_ptr<CameraShakeConfigs> cameraShakeConfigs;

    CameraController();
    ~CameraController() override;

    /// Saves the framing fields, the camera's clip planes and the scene fog, clears the
    /// horizontal lock and creates the shaker. A second call saves anew.
    void Initialize();
    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }

    /// Writes a stage framing: distance, height, tilt, pan, the final offset's y and z (x is
    /// kept), the clip planes and fog, then snaps when the framing asks for it.
    void ApplyFraming(const CameraFraming& framing);
    /// Chases the target with every current value snapped to its field (nothing without a target).
    void ForceUpdateInstantly();
    /// Sets the clip planes (an absent distance restores the saved one). With adjustFog and a
    /// far distance, the fog starts at the far plane and ends 0.01 beyond it; otherwise the fog
    /// returns to its saved distances.
    void SetNearFarClipPlaneDistance(std::optional<float> nearClipDistance,
                                     std::optional<float> farClipDistance, bool adjustFog);
    /// Turns the horizontal lock on or off.
    void SetHorizontalLock(bool value) { _forceFlattenHorizontal = value; }
    /// True while the camera is held at world x = 0.
    bool HorizontalLock() const { return _forceFlattenHorizontal; }

    /// Plays a shake preset, resetting the running shake first when asked.
    void ShakeCamera(CameraShakeId shakeId, bool resetPreviousShakes);
    /// Stops the shake (back to the defaults, envelope restarted).
    void ResetCameraShaker();
    /// Restores the framing fields saved at Initialize and resets the shaker.
    void ResetParameters();

    /// The followed object (the player), or nullptr.
    engine::Transform* TargetTransform() const { return targetTransform_.Get(); }
    /// The road pivot of the player's follower, or nullptr.
    engine::Transform* PivotTransform() const { return pivotTransform_.Get(); }
    /// Sets the followed object (nullptr stops the camera).
    void SetTarget(engine::Transform* target) { targetTransform_ = target; }
    /// Sets the road pivot (nullptr follows the target alone).
    void SetPivot(engine::Transform* pivot) { pivotTransform_ = pivot; }

    /// The shaker, or nullptr before Initialize.
    CameraShaker* Shaker() const { return shaker_.get(); }
    /// Random source of the shaker's noise start (nullptr: the process-wide generator); takes
    /// effect at the next Initialize.
    void SetRandom(engine::Random* random) { random_ = random; }
    /// The camera this controller drives: the one on its object, else the main camera.
    engine::Camera* GetCamera();

    /// Current distance, world units.
    float CurrentDistance() const { return current_.distance; }
    /// Current height, world units.
    float CurrentHeight() const { return current_.height; }
    /// Current tilt, degrees.
    float CurrentTiltAngle() const { return current_.tilt; }
    /// Current pan, degrees.
    float CurrentPanAngle() const { return current_.pan; }
    /// Current final offset, world units.
    const glm::vec3& CurrentOffset() const { return current_.offset; }
    /// The smoothed chase point, world units.
    const glm::vec3& ChasePoint() const { return chasePoint_; }

    /// Places the camera for this frame; with isInstant every value snaps.
    void UpdateForTargetChase(bool isInstant);

    void LateUpdate() override;

private:
    struct Framing {
        float distance = 0.0f;
        float height = 0.0f;
        float tilt = 0.0f;
        float pan = 0.0f;
        glm::vec3 offset{0.0f};
    };
    struct SavedParameters {
        float distance, height, tiltAngle, panAngle;
        int positionClampFactor;
        glm::vec3 finalOffset;
        float positionalTweenSpeed, rotationalTweenSpeed;
        std::shared_ptr<CameraShakeConfigs> cameraShakeConfigs;
    };

    void SaveClipAndFog();

    bool isInitialized_ = false;
    bool clipSaved_ = false;
    bool _forceFlattenHorizontal = false;
    engine::Ref<engine::Transform> targetTransform_;
    engine::Ref<engine::Transform> pivotTransform_;
    engine::Ref<engine::Camera> camera_;
    std::unique_ptr<CameraShaker> shaker_;
    engine::Random* random_ = nullptr;
    Framing current_;
    glm::vec3 chasePoint_{0.0f};
    glm::quat chaseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 shakePosition_{0.0f};
    glm::vec3 shakeRotation_{0.0f};
    std::optional<SavedParameters> saved_;
    float savedNearClip_ = 0.3f;
    float savedFarClip_ = 1000.0f;
    float savedFogStart_ = 0.0f;
    float savedFogEnd_ = 300.0f;
};

}  // namespace game
