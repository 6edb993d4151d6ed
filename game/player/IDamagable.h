#pragma once
// The damage interface every damageable track element implements: what a projectile hit or an
// explosion delivers. Enemies and health components implement it; the projectile's hit contract
// looks for the narrower interfaces (IEnemy, IPreEndingBreakable, ...) to pick the call.
//
// Kept small on purpose so elements of other subsystems can implement it without pulling in the
// player: MaxHealth and CurrentHealth have a default answer of "no health known" (0) so an
// element that only takes damage (a pre-ending block counting whole points) need not track floats.

namespace game {

/// Something that loses health when hit.
struct IDamagable {
    virtual ~IDamagable() = default;
    /// Health at full strength, health points (0 when the element does not report it).
    virtual float MaxHealth() const { return 0.0f; }
    /// Health left, health points (0 when the element does not report it).
    virtual float CurrentHealth() const { return 0.0f; }
    /// Applies a hit of the given damage (health points).
    virtual void TakeDamage(float damage) = 0;
};

}  // namespace game
