#pragma once
// Turns a part of an obstacle about one of its local axes at a steady rate, without end.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace game {

/// Spins the rotating object of an obstacle.
class ObstacleRotator : public engine::Component {
public:
    /// Local axis of the turn.
    enum class Axis { X = 0, Y = 1, Z = 2 };
    /// Names of the axes as level files write them.
    static constexpr const char* kAxisNames[] = {"X", "Y", "Z"};

    /// The part that turns (none: the rotator does nothing).
    engine::Ref<engine::Transform> rotatingObject;
    /// Axis of the turn.
    Axis rotationAxis = Axis::Y;
    /// Degrees per second.
    float rotationSpeed = 90.0f;

    /// The unit vector of an axis; false for a value outside X, Y, Z.
    static bool AxisVector(Axis axis, glm::vec3& out);
    /// The axis vector derived when the component was created (recomputed by StartRotation).
    const glm::vec3& AxisVectorValue() const { return axisVector_; }
    /// The rotation tween (inert before StartRotation).
    const engine::Tween& RotationTween() const { return rotationTween_; }

    /// Derives the axis vector (an unknown axis is an error and leaves the part still).
    void Awake() override;
    /// Starts the endless turn of the rotating object at rotationSpeed.
    void StartRotation();
    /// Pauses the turn when it plays.
    void StopRotation();
    /// Kills the turn.
    void OnDestroy() override;

private:
    glm::vec3 axisVector_{0.0f, 1.0f, 0.0f};
    bool axisValid_ = true;
    engine::Tween rotationTween_;
};

}  // namespace game
