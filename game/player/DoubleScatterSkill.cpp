/*
 * Asks Carries for this class rather than the base ScatterSkill type.
 */
#include "game/player/DoubleScatterSkill.h"

namespace game {

bool DoubleScatterSkill::IsCarriedBy(const Projectile* projectile) const {
    return Carries<DoubleScatterSkill>(projectile);
}

}  // namespace game
