/*
 * Drives an enemy model's animator by comparing its world x from frame to frame. Start sets up the
 * trigger ids, the reference position and the death subscription, and only for an enemy that
 * moves; a standing one switches the component off. Update and the death callback both go through
 * ChangeState, which fires a trigger only on a real change and treats Die as final.
 */
#include "game/elements/EnemyAnimationController.h"

#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/EnemyBase.h"

namespace game {

game::EnemyBase* EnemyAnimationController::EnemyBase() {
    if (!enemy_) enemy_ = gameObject()->GetComponentInParent<game::EnemyBase>();
    return enemy_.Get();
}

engine::Animator* EnemyAnimationController::Animator() {
    if (!animator_) animator_ = GetComponent<engine::Animator>();
    return animator_.Get();
}

void EnemyAnimationController::Start() {
    game::EnemyBase* enemy = EnemyBase();
    // Leaving here also skips the death subscription, so a standing enemy gets no die trigger from
    // this component.
    if (!enemy || !enemy->IsMovingObj()) {
        SetEnabled(false);
        return;
    }
    // Without this the first Update would compare against the origin and could start a strafe for
    // an enemy that has not moved.
    _lastPosition = transform()->position();
    leftId_ = engine::Animator::StringToHash(_leftStrafeTriggerKey);
    rightId_ = engine::Animator::StringToHash(_rightStrafeTriggerKey);
    idleId_ = engine::Animator::StringToHash(_idleTriggerKey);
    dieId_ = engine::Animator::StringToHash(_dieTriggerKey);
    died_ = enemy->OnDie.Subscribe([this](game::EnemyBase* e) { Enemy_OnDie(e); });
}

void EnemyAnimationController::Update() {
    const glm::vec3 position = transform()->position();
    // There is no threshold, so the smallest change counts: x going from 2.0 to 1.9 gives
    // RightStrafe, from 1.9 to 2.0 LeftStrafe. Movement along y or z alone reads as Idle.
    if (position.x < _lastPosition.x)
        ChangeState(EnemyAnimationState::RightStrafe);
    else if (position.x > _lastPosition.x)
        ChangeState(EnemyAnimationState::LeftStrafe);
    else
        ChangeState(EnemyAnimationState::Idle);
    _lastPosition = position;
}

void EnemyAnimationController::ChangeState(EnemyAnimationState state) {
    // The state starts as Idle, so an enemy that has not moved yet fires no idle trigger.
    if (animationState_ == EnemyAnimationState::Die || animationState_ == state) return;
    // Stored before the animator is looked up, so the state advances even when the model has none.
    animationState_ = state;
    engine::Animator* animator = Animator();
    if (!animator) return;
    switch (state) {
        case EnemyAnimationState::LeftStrafe:
            animator->SetTrigger(leftId_);
            break;
        case EnemyAnimationState::RightStrafe:
            animator->SetTrigger(rightId_);
            break;
        case EnemyAnimationState::Die:
            animator->SetTrigger(dieId_);
            break;
        default:
            animator->SetTrigger(idleId_);
            break;
    }
}

void EnemyAnimationController::Enemy_OnDie(game::EnemyBase*) {
    // The trigger must fire before the component is disabled, as no Update follows to do it.
    ChangeState(EnemyAnimationState::Die);
    died_.Reset();
    SetEnabled(false);
}

void EnemyAnimationController::OnDestroy() {
    died_.Reset();
}

}  // namespace game
