#pragma once
// An obstacle that slides back and forth between two local points (a part of it may also
// turn) and wears out after a number of touches by the player.

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/elements/ObstacleBase.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class Transform;
}

namespace game {

class ObstacleRotator;

/// A patrolling obstacle.
class ObstacleDynamic : public ObstacleBase {
public:
    /// Its health (ObstacleHitCount touches); on the object that carries its trigger.
    engine::Ref<HealthSystem> healthSystem;
    /// The part that slides.
    engine::Ref<engine::Transform> movingObject;
    /// Turns a part of it.
    engine::Ref<ObstacleRotator> rotator;
    /// Local positions of the moving part at the two ends.
    glm::vec3 start{-2.0f, 0.0f, 0.0f};
    glm::vec3 end{2.0f, 0.0f, 0.0f};
    /// World units per second.
    float moveSpeed = 2.0f;
    /// Easing curve of each leg, by name.
    std::string ease = "InOutSine";

    MovementType GetMovementType() const override { return MovementType::Dynamic; }
    HealthSystem* Health() const override { return healthSystem.Get(); }
    /// The running patrol.
    const engine::Tween& PatrolTween() const { return patrolTween_; }

    /// Level files may set start, end, moveSpeed, ease and the rotator's values.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;
    /// False for an unknown ease or a negative speed.
    bool ValidateLevelValues(std::string& error) const override;
    /// Also kills the patrol.
    void OnDestroy() override;

protected:
    void OnInitialize() override;

private:
    engine::Tween patrolTween_;
};

}  // namespace game
