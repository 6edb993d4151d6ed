#pragma once
// Base of the player character: ties the runner follower to the level, switches the player
// active and inactive, knocks it back from obstacles and lets it die once.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/time/TimerService.h"

namespace game {

class RunnerFollowerBase;
class PlayerAnimatorController;
class RunnerLevel;
class IObstacle;

/// Scene component on the player.
class PlayerControllerBase : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    PlayerControllerBase() { SetUpdateEventMask(engine::kUseUpdate); }
    /// The follower that moves the character along the road chain.
    engine::Ref<RunnerFollowerBase> runnerFollower;
    /// The body animator controller; optional.
    engine::Ref<PlayerAnimatorController> playerAnimatorController;
    /// Seconds of an obstacle knock-back.
    float hitEffectFadeOutDuration = 1.0f;

    /// Stores the level, initialises the follower on its road chain (inactive), runs
    /// OnInitialize, then marks the player initialised.
    void Initialize(RunnerLevel* runnerLevel);
    /// Stores the state (nothing when unchanged), passes it to the follower, then
    /// ActiveStateChanged.
    void SetActiveState(bool isActive);
    /// The knock-back: inactive and sliding back for hitEffectFadeOutDuration seconds of game
    /// time, then active and running forward again (unless the player died or finished meanwhile).
    /// A knock-back during another replaces it: the full duration runs from the new hit.
    void ObstacleHit(IObstacle* obstacle);
    /// The first call: dead, inactive, follower disabled, OnDeath, PostDeath. Later calls do
    /// nothing.
    void Die();

    /// The level the player runs in.
    RunnerLevel* GetRunnerLevel() const { return runnerLevel_.Get(); }
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True while the player runs and throws.
    bool IsActive() const { return isActive_; }
    /// True after Die.
    bool IsDead() const { return isDead_; }

    /// Knock-backs taken by this player.
    int KnockBackCount() const { return knockBackCount_; }

    /// Raised once, on death.
    engine::Event<> OnDeath;
    /// Raised at the start of every knock-back.
    engine::Event<> OnKnockBack;

    void Update() override;
    void OnDestroy() override;

protected:
    /// Set-up of the derived player (inside Initialize).
    virtual void OnInitialize() {}
    /// The active state changed.
    virtual void ActiveStateChanged(bool isActive) {}
    /// Per frame while initialised, before the body animation is updated.
    virtual void OnUpdate() {}
    /// After the death was reported.
    virtual void PostDeath() {}
    /// True once the player reached the end of the roads for good.
    bool hasFinishedRoads_ = false;

private:
    engine::Ref<RunnerLevel> runnerLevel_;
    bool isInitialized_ = false;
    bool isActive_ = false;
    bool isDead_ = false;
    engine::TimerHandle knockBackTimer_;
    int knockBackCount_ = 0;
};

}  // namespace game
