#pragma once
// An increment bomb gains one more copy of itself at every bounce; more copies deal more damage
// on the hit (the projectile's increment bonus reads this skill's tuning).

#include "game/player/SkillBase.h"

namespace game {

/// The increment skill.
class IncrementSkill : public SkillBase {
public:
    /// Bonus per copy pair: the bonus for n copies is this × n × (n − 1).
    float damageMultiplierPerBomb = 1.0f;
    /// Cap of the boosted value, as a multiple of the bomb's power.
    float maximumDamageMultipication = 3.0f;

    /// Adds a visual copy to a carrying projectile at every bounce.
    void OnProjectileHitGround(ProjectileThrower* thrower, Projectile* projectile,
                               bool isLastBounce) override;
    bool IsCarriedBy(const Projectile* projectile) const override;
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
