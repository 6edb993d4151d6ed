/*
 * Applies the follower's velocity through the engine's character controller, adding gravity while
 * airborne, or moves the transform when the object has no controller. Teleports and frame moves
 * share one cached lookup.
 */
#include "game/track/RunnerFollower_CharacterController.h"

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace game {

engine::CharacterController* RunnerFollower_CharacterController::Controller() {
    if (engine::CharacterController* c = controller_.Get()) return c;
    engine::CharacterController* c = GetComponent<engine::CharacterController>();
    if (!c && !warnedNoController_) {
        engine::Log::Error(
            "RunnerFollower_CharacterController '{}': no CharacterController; the object "
            "is moved by its transform",
            gameObject()->name());
        // The lookup repeats on every call while none is found, so this flag keeps the error to
        // one per follower.
        warnedNoController_ = true;
    }
    controller_ = c;
    return c;
}

void RunnerFollower_CharacterController::OnTeleportToPosition(const glm::vec3& position,
                                                              const glm::quat& rotation) {
    engine::CharacterController* c = Controller();
    const bool wasEnabled = c && c->enabled();
    // Off only around the pose change; a controller that was already disabled stays disabled.
    if (c) c->SetEnabled(false);
    transform()->SetPositionAndRotation(position, rotation);
    if (c && wasEnabled) c->SetEnabled(true);
}

void RunnerFollower_CharacterController::PostMovementUpdate() {
    const float dt = engine::Time::DeltaTime();
    glm::vec3& velocity = MutableVelocity();
    engine::CharacterController* c = Controller();
    if (!c) {
        transform()->SetPosition(transform()->position() + velocity * dt);
        return;
    }
    // With gravity y at -10 and dt 0.02, an airborne 0 becomes -0.2, so Move gets -0.004
    // vertically.
    velocity.y = c->isGrounded() ? 0.0f : velocity.y + engine::Physics::gravity().y * dt;
    c->Move(velocity * dt);
}

}  // namespace game
