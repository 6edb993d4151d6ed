/*
 * Runs the player's life around one active flag: initialise, switch on and off, knock back, die.
 * Changes of the flag go through SetActiveState, which passes them on to the follower and then to
 * the derived class. Initialize has to come first, because Update does nothing before it. A
 * knock-back ends in a timer callback, which may fire after the player has died, finished the
 * roads or been destroyed and checks for each.
 */
#include "game/player/PlayerControllerBase.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"
#include "game/presentation/ScreenShakes.h"

namespace game {

void PlayerControllerBase::Initialize(RunnerLevel* runnerLevel) {
    runnerLevel_ = runnerLevel;
    RunnerFollowerBase* follower = runnerFollower.Get();
    if (follower) {
        follower->Initialize(runnerLevel ? runnerLevel->roadManager.Get() : nullptr);
        // Set on the follower directly: isActive_ starts out false, so SetActiveState(false) would
        // return early and never reach it.
        follower->SetActiveState(false);
    } else {
        engine::Log::Error(
            "PlayerControllerBase: '{}' has no runner follower; the player cannot move",
            gameObject()->name());
    }
    OnInitialize();
    isInitialized_ = true;
}

void PlayerControllerBase::SetActiveState(bool isActive) {
    // A second hit during a knock-back finds the player already inactive and stops here, so
    // ActiveStateChanged is not repeated.
    if (isActive == isActive_) return;
    isActive_ = isActive;
    if (RunnerFollowerBase* follower = runnerFollower.Get()) follower->SetActiveState(isActive);
    ActiveStateChanged(isActive);
}

void PlayerControllerBase::ObstacleHit(IObstacle*) {
    ++knockBackCount_;
    OnKnockBack();
    SetActiveState(false);
    ScreenShakes::Play(ShakeEvent::KnockBack);
    if (PlayerAnimatorController* anim = playerAnimatorController.Get()) anim->SetHitAnim();
    if (RunnerFollowerBase* follower = runnerFollower.Get())
        follower->SetMoveDirection(RunnerFollowerBase::MoveDirection::Backward);
    // Captures a Ref instead of the raw pointer, so a callback that outlives the player finds null
    // and leaves.
    auto recover = [ref = engine::Ref<PlayerControllerBase>(this)] {
        PlayerControllerBase* self = ref.Get();
        if (!self) return;
        if (RunnerFollowerBase* follower = self->runnerFollower.Get())
            follower->SetMoveDirection(RunnerFollowerBase::MoveDirection::Forward);
        // Death and the end of the roads are final; a knock-back does not undo them.
        if (self->isDead_ || self->hasFinishedRoads_) return;
        self->SetActiveState(true);
    };
    auto* timers = engine::World::Service<engine::TimerService>();
    if (!timers) {
        engine::Log::Warning("PlayerControllerBase: no timer service; the knock-back ends at once");
        recover();
        return;
    }
    // A pending recovery belongs to the earlier hit; left running it would cut this one short.
    timers->Cancel(knockBackTimer_);
    knockBackTimer_ = timers->Start(hitEffectFadeOutDuration, recover, false, this);
}

void PlayerControllerBase::Die() {
    if (isDead_) return;
    // Set before the events are raised, so a listener that calls Die again returns at once.
    isDead_ = true;
    SetActiveState(false);
    if (PlayerAnimatorController* anim = playerAnimatorController.Get()) anim->SetDeadAnim(true);
    if (RunnerFollowerBase* follower = runnerFollower.Get()) follower->SetEnabled(false);
    OnDeath();
    PostDeath();
}

void PlayerControllerBase::Update() {
    if (!isInitialized_) return;
    OnUpdate();
    if (PlayerAnimatorController* anim = playerAnimatorController.Get())
        if (RunnerFollowerBase* follower = runnerFollower.Get())
            anim->SetMovingAnim(follower->IsMoving());
}

void PlayerControllerBase::OnDestroy() {
    if (auto* timers = engine::World::Service<engine::TimerService>())
        timers->Cancel(knockBackTimer_);
    OnDeath.Clear();
    OnKnockBack.Clear();
}

}  // namespace game
