/*
 * Recognises triple-scatter projectiles by testing for this class, not for the shared ScatterSkill
 * base.
 */
#include "game/player/TripleScatterSkill.h"

namespace game {

bool TripleScatterSkill::IsCarriedBy(const Projectile* projectile) const {
    return Carries<TripleScatterSkill>(projectile);
}

}  // namespace game
