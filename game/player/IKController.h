#pragma once
// Holds the player's hands on the gun: in each IK pass of the body animator every registered
// goal reaches for its target transform at full weight.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"

#include <array>

namespace engine {
class Transform;
}

namespace game {

/// Scene component on the animated body (next to its Animator).
class IKController : public engine::Component {
public:
    /// The body animator (found on the same object on first use).
    engine::Animator* Animator();
    /// Adds or replaces the target of a goal.
    void SetIKPoint(engine::AvatarIKGoal goal, engine::Transform* target);
    /// Clears every target; the next pass sets all four goals' weights to 0.
    void ResetAllIK();
    /// Sets the position and rotation weights of one goal to 0.
    void ResetIKForGoal(engine::AvatarIKGoal goal);
    /// The target of a goal, or nullptr.
    engine::Transform* Target(engine::AvatarIKGoal goal) const;
    /// One IK pass (the animator calls it through OnAnimatorIK).
    void OnAnimatorIK(int layer);

    void Start() override;
    void OnDestroy() override;

private:
    void Listen();

    engine::Ref<engine::Animator> animator_;
    std::array<engine::Ref<engine::Transform>, 4> targets_{};
    std::array<bool, 4> hasTarget_{};
    bool resetFlag_ = false;
    engine::Subscription ikSubscription_;
};

}  // namespace game
