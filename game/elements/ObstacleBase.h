#pragma once
// Base of the track obstacles the player runs into: knock-back obstacles that wear out after a
// number of touches, and speed bands. The player finds them on the "Obstacle" layer.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/player/IObstacle.h"
#include "game/track/IRunnerLevelObjectValues.h"

#include <string>

namespace engine {
class Collider;
}

namespace game {

class HealthSystem;
class RunnerLevelObjectTransform;

/// An obstacle.
class ObstacleBase : public engine::Component,
                     public virtual IObstacle,
                     public IRunnerLevelObjectValues {
public:
    /// How the obstacle moves.
    enum class MovementType { None = 0, Dynamic = 1, Static = 2 };

    /// The kind's movement.
    virtual MovementType GetMovementType() const = 0;
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// Changed through SetActiveState.
    bool IsActive() const { return isActive_; }
    /// The placement component on the same object (looked up once).
    RunnerLevelObjectTransform* GetRunnerLevelObjectTransform();
    /// The health that wears down, or null (speed bands have none).
    virtual HealthSystem* Health() const { return nullptr; }

    /// Runs OnInitialize, then marks the obstacle initialised.
    void Initialize();
    /// When the value changes: stores it and runs OnSetActiveState.
    void SetActiveState(bool activeState);
    /// A collider touched the obstacle: the main player's touch costs 1 health.
    void Touch(engine::Collider* other);
    /// The obstacle's own trigger: a touch.
    void OnTriggerEnter(engine::Collider* other) override;

    /// Level values of the kind (none by default).
    void VisitLevelValues(engine::FieldVisitor&) override {}
    /// False with a reason when the values cannot work (the base accepts everything).
    bool ValidateLevelValues(std::string& error) const override { return true; }

    /// Raised when the obstacle is worn out.
    engine::Event<ObstacleBase*> OnBeforeDestroyed;

    void OnDestroy() override;

protected:
    /// Kind's set-up.
    virtual void OnInitialize() = 0;
    /// The active flag changed.
    virtual void OnSetActiveState(bool activeState) {}
    /// Raises OnBeforeDestroyed.
    void OnBeforeDestroyedMethod();
    /// Health of ObstacleHitCount, its death wearing the obstacle out.
    void SetUpHealth(HealthSystem* health);

private:
    bool isInitialized_ = false;
    bool isActive_ = false;
    engine::Ref<RunnerLevelObjectTransform> placement_;
    engine::Subscription becameDead_;
};

}  // namespace game
