#pragma once
// Runner follower that moves through the engine's character controller, so it collides with
// solid track content and falls under gravity.

#include "game/track/RunnerFollowerBase.h"

namespace engine {
class CharacterController;
}

namespace game {

/// Follower moved by the CharacterController on its object.
class RunnerFollower_CharacterController : public RunnerFollowerBase {
public:
    /// The controller on this object (looked up on first use), or null.
    engine::CharacterController* Controller();

protected:
    /// Sets position and rotation with the controller switched off for the move.
    void OnTeleportToPosition(const glm::vec3& position, const glm::quat& rotation) override;
    /// Vertical velocity 0 on the ground, else accelerated by gravity; then Move.
    void PostMovementUpdate() override;

private:
    engine::Ref<engine::CharacterController> controller_;
    bool warnedNoController_ = false;
};

}  // namespace game
