#pragma once
// Runner follower that moves its object's transform directly.

#include "game/track/RunnerFollowerBase.h"

namespace game {

/// Follower without collisions: the velocity moves the transform.
class RunnerFollower_Transform : public RunnerFollowerBase {
protected:
    /// Sets position and rotation.
    void OnTeleportToPosition(const glm::vec3& position, const glm::quat& rotation) override;
    /// position += CurrentVelocity x delta time.
    void PostMovementUpdate() override;
};

}  // namespace game
