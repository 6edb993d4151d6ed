#pragma once
// Drives the body animator of the player: running and the knock-back flinch.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace game {

/// Scene component on the player's body.
class PlayerAnimatorController : public engine::Component {
public:
    /// Hash of the "IsMoving" bool.
    static int IsMovingHash();
    /// Hash of the "IsHit" trigger.
    static int IsHitHash();

    /// The body animator.
    engine::Ref<engine::Animator> animator;

    /// Sets "IsMoving".
    void SetMovingAnim(bool isMoving);
    /// Fires "IsHit".
    void SetHitAnim();
    /// Name of the bool that holds the death pose.
    static constexpr const char* kIsDeadName = "IsDead";
    /// Hash of the "IsDead" bool.
    static int IsDeadHash();
    /// Sets "IsDead": the body slumps into the death pose and stays there.
    void SetDeadAnim(bool isDead);
};

}  // namespace game
