/*
 * Builds an endless rotation tween from an axis and a signed speed. Awake checks the axis early
 * and logs a bad one, while StartRotation derives it again and silently does nothing when it is
 * invalid. The tween is kept so that it can be paused, replaced or killed.
 */
#include "game/elements/ObstacleRotator.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

#include <cmath>

namespace game {

bool ObstacleRotator::AxisVector(Axis axis, glm::vec3& out) {
    switch (axis) {
        case Axis::X:
            out = glm::vec3(1.0f, 0.0f, 0.0f);
            return true;
        case Axis::Y:
            out = glm::vec3(0.0f, 1.0f, 0.0f);
            return true;
        case Axis::Z:
            out = glm::vec3(0.0f, 0.0f, 1.0f);
            return true;
    }
    // Reached only by a value outside the enum, such as one made by a cast; out is left unchanged.
    return false;
}

void ObstacleRotator::Awake() {
    axisValid_ = AxisVector(rotationAxis, axisVector_);
    if (!axisValid_)
        engine::Log::Error("ObstacleRotator '{}': axis {} is not X, Y or Z", gameObject()->name(),
                           static_cast<int>(rotationAxis));
}

void ObstacleRotator::StartRotation() {
    engine::Transform* part = rotatingObject.Get();
    if (!part) return;
    // The axis may have been set by a level file after the component was made.
    axisValid_ = AxisVector(rotationAxis, axisVector_);
    if (!axisValid_ || rotationSpeed == 0.0f || !std::isfinite(rotationSpeed)) return;
    if (rotationTween_.IsActive()) rotationTween_.Kill();
    // The sign goes into the direction of the turn and the size into the rate. A speed of -45
    // turns by -360 degrees at 45 per second, 8 seconds a round.
    const glm::vec3 turn = axisVector_ * (rotationSpeed < 0.0f ? -360.0f : 360.0f);
    rotationTween_ =
        engine::DOLocalRotate(part, part->localEulerAngles() + turn, std::fabs(rotationSpeed),
                              engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear)
            .SetSpeedBased(true)
            .SetLoops(-1, engine::LoopType::Incremental)
            .SetLink(part->gameObject());
}

void ObstacleRotator::StopRotation() {
    // Only pauses; a later StartRotation builds a new tween from the angles the part has then.
    if (rotationTween_.IsActive() && rotationTween_.IsPlaying()) rotationTween_.Pause();
}

void ObstacleRotator::OnDestroy() {
    if (rotationTween_.IsActive()) rotationTween_.Kill();
}

}  // namespace game
