/*
 * Hands the obstacle's health to SetUpHealth and sets its rotator turning at initialisation, and
 * offers level files the turning values only where a rotator exists.
 */
#include "game/elements/ObstacleStatic.h"

#include "engine/core/FieldVisitor.h"
#include "game/elements/ObstacleRotator.h"
#include "game/player/HealthSystem.h"

namespace game {

void ObstacleStatic::OnInitialize() {
    SetUpHealth(healthSystem.Get());
    if (ObstacleRotator* r = rotator.Get()) r->StartRotation();
}

void ObstacleStatic::VisitLevelValues(engine::FieldVisitor& v) {
    if (ObstacleRotator* r = rotator.Get()) {
        v.Enum("rotationAxis", r->rotationAxis, ObstacleRotator::kAxisNames);
        v.Field("rotationSpeed", r->rotationSpeed);
    }
}

}  // namespace game
