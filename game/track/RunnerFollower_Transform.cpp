/*
 * Adds velocity times frame time straight to the transform, with no collision test or gravity: 10
 * units per second over 0.02 s moves it 0.2 units.
 */
#include "game/track/RunnerFollower_Transform.h"

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace game {

void RunnerFollower_Transform::OnTeleportToPosition(const glm::vec3& position,
                                                    const glm::quat& rotation) {
    transform()->SetPositionAndRotation(position, rotation);
}

void RunnerFollower_Transform::PostMovementUpdate() {
    transform()->SetPosition(transform()->position() +
                             CurrentVelocity() * engine::Time::DeltaTime());
}

}  // namespace game
