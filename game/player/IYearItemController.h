#pragma once
// The projectile's and the explosion's entry point on a row of year items.

namespace game {

/// A row of year items: damage goes to its front living item.
class IYearItemController {
public:
    virtual ~IYearItemController() = default;
    /// A hit, health points.
    virtual void Damage(float damage) = 0;
};

}  // namespace game
