#pragma once
// Tween shortcuts on Transforms. Each returns the new tween, whose target is the transform (so
// Tweens::Kill(transform) or Tweens::Kill(gameObject) reaches it). A null or destroyed transform
// is logged and gives an inert handle. The tween never touches the transform once it is
// destroyed: a running one is killed at the next update.
//
// Positions are world units, durations seconds, angles degrees. Moves, jumps and rotations
// without "Local" work in world space; punches, shakes and spirals work on local values.

#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Transform;

/// Moves to a world position.
Tween DOMove(Transform* t, const glm::vec3& endValue, float duration, bool snapping = false);
/// Moves the world x only (other axes stay free for other tweens).
Tween DOMoveX(Transform* t, float endValue, float duration, bool snapping = false);
/// Moves the world y only.
Tween DOMoveY(Transform* t, float endValue, float duration, bool snapping = false);
/// Moves the world z only.
Tween DOMoveZ(Transform* t, float endValue, float duration, bool snapping = false);
/// Moves to a local position.
Tween DOLocalMove(Transform* t, const glm::vec3& endValue, float duration, bool snapping = false);
/// Moves the local x only.
Tween DOLocalMoveX(Transform* t, float endValue, float duration, bool snapping = false);
/// Moves the local y only.
Tween DOLocalMoveY(Transform* t, float endValue, float duration, bool snapping = false);
/// Moves the local z only.
Tween DOLocalMoveZ(Transform* t, float endValue, float duration, bool snapping = false);

/// Rotates to world Euler angles (degrees). FastBeyond360 plays turns of more than 360 degrees;
/// the AxisAdd modes turn by endValue from the current rotation.
Tween DORotate(Transform* t, const glm::vec3& endValue, float duration,
               RotateMode mode = RotateMode::Fast);
/// Rotates to local Euler angles (degrees), modes as DORotate.
Tween DOLocalRotate(Transform* t, const glm::vec3& endValue, float duration,
                    RotateMode mode = RotateMode::Fast);
/// Rotates to a world rotation along the shortest arc.
Tween DORotateQuaternion(Transform* t, const glm::quat& endValue, float duration);
/// Rotates to a local rotation along the shortest arc.
Tween DOLocalRotateQuaternion(Transform* t, const glm::quat& endValue, float duration);

/// Scales to a local scale.
Tween DOScale(Transform* t, const glm::vec3& endValue, float duration);
/// Scales to the same local scale on every axis.
Tween DOScale(Transform* t, float endValue, float duration);
/// Scales the local x only.
Tween DOScaleX(Transform* t, float endValue, float duration);
/// Scales the local y only.
Tween DOScaleY(Transform* t, float endValue, float duration);
/// Scales the local z only.
Tween DOScaleZ(Transform* t, float endValue, float duration);

/// Moves to a world position in numJumps hops of jumpPower height (world units).
Tween DOJump(Transform* t, const glm::vec3& endValue, float jumpPower, int numJumps, float duration,
             bool snapping = false);
/// Moves to a local position in numJumps hops of jumpPower height.
Tween DOLocalJump(Transform* t, const glm::vec3& endValue, float jumpPower, int numJumps,
                  float duration, bool snapping = false);

/// Punches the local position by `punch` and swings back to it: vibrato swings per second,
/// elasticity 0..1 how far each swing goes past the start.
Tween DOPunchPosition(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f, bool snapping = false);
/// Punches the local scale.
Tween DOPunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
/// Punches the local rotation (Euler degrees).
Tween DOPunchRotation(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);

/// Shakes the local position by up to `strength` world units in random directions.
/// randomness 0..180 degrees; fadeOut shrinks the swings to nothing by the end.
Tween DOShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
/// Shakes the local position with a strength per axis (0 on an axis keeps it still).
Tween DOShakePosition(Transform* t, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
/// Shakes the local scale.
Tween DOShakeScale(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
/// Shakes the local scale with a strength per axis.
Tween DOShakeScale(Transform* t, float duration, const glm::vec3& strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
/// Shakes the local rotation by up to `strength` degrees.
Tween DOShakeRotation(Transform* t, float duration, float strength = 90.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
/// Shakes the local rotation with a strength per axis (degrees).
Tween DOShakeRotation(Transform* t, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);

/// Moves the local position in a spiral about `axis` (parent space): the radius grows at
/// `speed` world units per second (for half the tween, then shrinks, with ExpandThenContract),
/// it turns `frequency` times per second, and it drifts `depth` units along the axis overall.
/// The spiral is added on top of other motion, so it can be joined with a move.
Tween DOSpiral(Transform* t, float duration, const glm::vec3& axis = glm::vec3(0, 0, 1),
               SpiralMode mode = SpiralMode::Expand, float speed = 1.0f, float frequency = 10.0f,
               float depth = 0.0f, bool snapping = false);

}  // namespace engine
