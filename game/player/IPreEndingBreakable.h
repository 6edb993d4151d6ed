#pragma once
// The projectile's entry point on a block of the pre-ending stretch.

namespace game {

/// A pre-ending block: takes whole health points.
class IPreEndingBreakable {
public:
    virtual ~IPreEndingBreakable() = default;
    /// A bomb hit; the projectile rounds its value to the nearest integer, halves to even.
    virtual void TakeDamage(int damage) = 0;
};

}  // namespace game
