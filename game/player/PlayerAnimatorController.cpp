/*
 * Turns the player's gameplay state into parameters of the body animator. A parameter name is
 * hashed on first use and kept in a function-local static, so later calls reuse the number. The
 * setters do nothing while the animator reference yields null, so callers need no check.
 */
#include "game/player/PlayerAnimatorController.h"

#include "engine/render/Animator.h"

namespace game {

int PlayerAnimatorController::IsMovingHash() {
    static const int hash = engine::Animator::StringToHash("IsMoving");
    return hash;
}

int PlayerAnimatorController::IsHitHash() {
    static const int hash = engine::Animator::StringToHash("IsHit");
    return hash;
}

void PlayerAnimatorController::SetMovingAnim(bool isMoving) {
    if (engine::Animator* a = animator.Get()) a->SetBool(IsMovingHash(), isMoving);
}

void PlayerAnimatorController::SetHitAnim() {
    if (engine::Animator* a = animator.Get()) a->SetTrigger(IsHitHash());
}

int PlayerAnimatorController::IsDeadHash() {
    static const int hash = engine::Animator::StringToHash(kIsDeadName);
    return hash;
}

void PlayerAnimatorController::SetDeadAnim(bool isDead) {
    if (engine::Animator* a = animator.Get()) a->SetBool(IsDeadHash(), isDead);
}

}  // namespace game
