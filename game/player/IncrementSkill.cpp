/*
 * Gives a projectile that carries this skill one more visual at each ground hit, the last bounce
 * included, and passes the skill's two damage tuning values to the field visitor after those of
 * its base.
 */
#include "game/player/IncrementSkill.h"

#include "engine/core/FieldVisitor.h"
#include "game/player/Projectile.h"

namespace game {

bool IncrementSkill::IsCarriedBy(const Projectile* projectile) const {
    return Carries<IncrementSkill>(projectile);
}

void IncrementSkill::OnProjectileHitGround(ProjectileThrower*, Projectile* projectile, bool) {
    if (IsCarriedBy(projectile)) projectile->AddNewVisual();
}

void IncrementSkill::VisitFields(engine::FieldVisitor& v) {
    SkillBase::VisitFields(v);
    v.Field("damageMultiplierPerBomb", damageMultiplierPerBomb, engine::kNonNegative,
            engine::kNamePrefix);
    v.Field("maximumDamageMultipication", maximumDamageMultipication, engine::kNonNegative,
            engine::kNamePrefix);
}

}  // namespace game
