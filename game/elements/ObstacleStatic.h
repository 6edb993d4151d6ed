#pragma once
// An obstacle that stands in place (a part of it may turn) and wears out after a number of
// touches by the player.

#include "engine/core/Object.h"
#include "game/elements/ObstacleBase.h"

namespace game {

class ObstacleRotator;

/// A standing obstacle.
class ObstacleStatic : public ObstacleBase {
public:
    /// Its health (ObstacleHitCount touches); on the object that carries its trigger.
    engine::Ref<HealthSystem> healthSystem;
    /// Turns a part of it.
    engine::Ref<ObstacleRotator> rotator;

    MovementType GetMovementType() const override { return MovementType::Static; }
    HealthSystem* Health() const override { return healthSystem.Get(); }
    /// Level files may set the rotator's rotationAxis ("X", "Y", "Z") and rotationSpeed.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;

protected:
    void OnInitialize() override;
};

}  // namespace game
