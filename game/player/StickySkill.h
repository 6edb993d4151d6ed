#pragma once
// A sticky bomb sticks to the first thing it passes near, rides along when that thing moves,
// and goes off a second later.

#include "game/player/SkillBase.h"

#include <vector>

namespace engine {
class Collider;
}

namespace game {

/// The sticky skill.
class StickySkill : public SkillBase {
public:
    /// Seconds the bomb takes to reach the sticking point.
    static constexpr float kStickMoveDuration = 0.2f;
    /// Seconds it stays stuck before it goes off.
    static constexpr float kStickWait = 1.0f;

    /// Distance at which the bomb sticks, world units.
    float stickRadius = 2.0f;
    /// Colliders looked at per probe.
    int maxColliders = 1;

    /// Layer mask of the probe ("Enemy", "MathGate", "ProjectileBlocker", "YearItem").
    static unsigned StickyMask();

    void OnInitialized() override;
    /// Probes around a carrying projectile at every move event and sticks it.
    void OnProjectileMove(ProjectileThrower* thrower, Projectile* projectile) override;
    bool IsCarriedBy(const Projectile* projectile) const override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    std::vector<engine::Collider*> buffer_;
    unsigned mask_ = 0;
};

}  // namespace game
