#pragma once
// Plays the strafe, idle and die animations of a patrolling enemy's model from how it moves.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class Animator;
}

namespace game {

class EnemyBase;

/// What the enemy's model shows.
enum class EnemyAnimationState { Idle = 0, LeftStrafe = 1, RightStrafe = 2, Die = 3 };

/// Sits on the enemy's animated model.
class EnemyAnimationController : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    EnemyAnimationController() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Animator trigger names.
    std::string _leftStrafeTriggerKey = "LeftStrafe";
    std::string _rightStrafeTriggerKey = "RightStrafe";
    std::string _idleTriggerKey = "Idle";
    std::string _dieTriggerKey = "Die";

    /// The state shown now.
    EnemyAnimationState AnimationState() const { return animationState_; }
    /// The enemy among the parents (looked up once).
    game::EnemyBase* EnemyBase();
    /// The animator on the same object (looked up once).
    engine::Animator* Animator();

    /// A standing enemy disables the controller; otherwise it hashes the triggers, records the
    /// position and listens for the death.
    void Start() override;
    /// Picks the strafe from the change of world x since the last frame.
    void Update() override;
    /// Nothing once in Die or when unchanged; otherwise stores it and fires its trigger.
    void ChangeState(EnemyAnimationState state);
    void OnDestroy() override;

private:
    void Enemy_OnDie(game::EnemyBase* enemy);

    EnemyAnimationState animationState_ = EnemyAnimationState::Idle;
    glm::vec3 _lastPosition{0.0f};
    int leftId_ = 0, rightId_ = 0, idleId_ = 0, dieId_ = 0;
    engine::Ref<game::EnemyBase> enemy_;
    engine::Ref<engine::Animator> animator_;
    engine::Subscription died_;
};

}  // namespace game
