#pragma once
// Health points of an element that wears out (obstacles), damaged by explosions.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/player/IDamagable.h"

namespace game {

/// Health component. Damage is taken as given (no lower clamp); death is reported once, and
/// negative damage is refused with a warning.
class HealthSystem : public engine::Component, public IDamagable {
public:
    /// Sets maximum and current health (health points) and marks the component initialised.
    void Initialize(float maxHealth);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True once death was reported.
    bool IsDead() const { return isDead_; }
    /// Health at full strength, health points.
    float MaxHealth() const override { return maxHealth_; }
    /// Health left, health points.
    float CurrentHealth() const override { return currentHealth_; }
    /// Subtracts damage (ignored once dead, and when negative); raises OnBecomeDead once when
    /// health is then <= 0, otherwise OnHealthDecreased(currentHealth, damage).
    void TakeDamage(float damage) override;

    /// Raised with (health left, damage) after a hit that left health above 0.
    engine::Event<float, float> OnHealthDecreased;
    /// Raised once, by the hit that left health at or below 0.
    engine::Event<> OnBecomeDead;

    void OnDestroy() override;

private:
    bool isInitialized_ = false;
    bool isDead_ = false;
    float maxHealth_ = 0.0f;
    float currentHealth_ = 0.0f;
};

}  // namespace game
