/*
 * Starts an endless back-and-forth tween on the moving part and a separate turn on the rotator.
 * The level values are read once, when OnInitialize builds the patrol, so they have to be visited
 * before that; later changes to them do not reach the running tween.
 */
#include "game/elements/ObstacleDynamic.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TransformTweens.h"
#include "game/elements/ObstacleRotator.h"
#include "game/player/HealthSystem.h"

#include <cmath>

namespace game {

void ObstacleDynamic::OnInitialize() {
    SetUpHealth(healthSystem.Get());
    if (engine::Transform* moving = movingObject.Get()) {
        // The tween runs from the part's current position, so placing it at start makes that one
        // end of the patrol.
        moving->SetLocalPosition(start);
        engine::Ease curve = engine::Ease::Linear;
        if (!engine::Easing::TryParse(ease, curve))
            engine::Log::Warning("ObstacleDynamic '{}': unknown ease \"{}\"; the patrol is linear",
                                 gameObject()->name(), ease);
        // A speed of 0 leaves the part standing at start. With the default ends, 4 units apart, a
        // speed of 2 gives legs of 2 seconds.
        if (moveSpeed > 0.0f)
            patrolTween_ = engine::DOLocalMove(moving, end, moveSpeed)
                               .SetSpeedBased(true)
                               .SetLoops(-1, engine::LoopType::Yoyo)
                               .SetEase(curve)
                               .SetLink(gameObject());
    }
    if (ObstacleRotator* r = rotator.Get()) r->StartRotation();
}

void ObstacleDynamic::VisitLevelValues(engine::FieldVisitor& v) {
    v.Field("start", start);
    v.Field("end", end);
    v.Field("moveSpeed", moveSpeed, engine::kNonNegative);
    v.Field("ease", ease);
    // These values are written straight into the rotator and are offered only when there is one.
    if (ObstacleRotator* r = rotator.Get()) {
        v.Enum("rotationAxis", r->rotationAxis, ObstacleRotator::kAxisNames);
        v.Field("rotationSpeed", r->rotationSpeed);
    }
}

bool ObstacleDynamic::ValidateLevelValues(std::string& error) const {
    engine::Ease curve;
    if (!engine::Easing::TryParse(ease, curve)) {
        error = "ease \"" + ease + "\" is not an easing curve (\"Linear\", \"InOutSine\", ...)";
        return false;
    }
    // NaN is not below 0, so the finite check is what refuses it, together with infinity.
    if (moveSpeed < 0.0f || !std::isfinite(moveSpeed)) {
        error = "moveSpeed is " + std::to_string(moveSpeed) + "; it must be 0 or more";
        return false;
    }
    return true;
}

void ObstacleDynamic::OnDestroy() {
    if (patrolTween_.IsActive()) patrolTween_.Kill();
    ObstacleBase::OnDestroy();
}

}  // namespace game
