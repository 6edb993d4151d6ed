#pragma once
// Base of the enemies on the track: health, the patrol between two local points, death once,
// and the placement on the road. Bombs and explosions reach it through the damage interface.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/player/IEnemy.h"
#include "game/track/IRunnerLevelObjectValues.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class Transform;
}

namespace game {

class RunnerLevelObjectTransform;

/// An enemy.
class EnemyBase : public engine::Component, public IEnemy, public IRunnerLevelObjectValues {
public:
    /// The child part that moves and carries the collider and model.
    engine::Ref<engine::Transform> movingObjTransform;
    /// Local positions of the moving part at the two ends of the patrol.
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
    /// Patrol speed, world units per second (0: the enemy stands still).
    float moveSpeed = 0.0f;
    /// Easing curve of each leg of the patrol, by name ("Linear", "InOutSine", ...).
    std::string ease = "Linear";
    /// Health at start, health points.
    float _maxHealth = 10.0f;

    /// True when the enemy patrols (moveSpeed != 0).
    bool IsMovingObj() const { return moveSpeed != 0.0f; }
    /// Health at start.
    float MaxHealth() const override { return _maxHealth; }
    /// Health left (never below 0).
    float CurrentHealth() const override { return _currentHealth; }
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// Changed through SetActiveState.
    bool IsActive() const { return isActive_; }
    /// True until the killing hit.
    bool IsAlive() const { return isAlive_; }
    /// The running patrol (inert when standing still or dead).
    const engine::Tween& PatrolTween() const { return patrolTween_; }
    /// The placement component on the same object (looked up once).
    RunnerLevelObjectTransform* GetRunnerLevelObjectTransform();

    /// Puts the moving part at start, fills health, starts the patrol, activates the enemy and
    /// runs OnInitialize.
    void Initialize();
    /// A hit: ignored once dead; health down (not below 0); OnHealthUpdated while alive, OnDie
    /// and OnKilled once at 0, and the patrol stops.
    void TakeDamage(float damage) override;
    /// Stores the flag and runs OnActiveStateChange (even when unchanged).
    void SetActiveState(bool isActive);

    /// Level files may set _maxHealth, moveSpeed, start, end and ease.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;
    /// False with a reason for a health at or below 0, a negative speed or an unknown ease.
    bool ValidateLevelValues(std::string& error) const override;

    /// Raised with the health left after a hit that did not kill.
    engine::Event<float> OnHealthUpdated;
    /// Raised once, on the killing hit.
    engine::Event<EnemyBase*> OnDie;

    void OnDestroy() override;

protected:
    /// Kind's own set-up, after the base's.
    virtual void OnInitialize() = 0;
    /// A hit that did not kill.
    virtual void OnHealthUpdate(float health) = 0;
    /// The killing hit (the base does nothing).
    virtual void OnKilled() {}
    /// The active flag was set.
    virtual void OnActiveStateChange(bool activeState) = 0;

private:
    float _currentHealth = 0.0f;
    bool isInitialized_ = false;
    bool isActive_ = false;
    bool isAlive_ = true;
    engine::Tween patrolTween_;
    engine::Ref<RunnerLevelObjectTransform> placement_;
};

}  // namespace game
