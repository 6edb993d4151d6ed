#pragma once
// Marks the damage interface of an enemy, so the hit contract can tell enemies from other
// damageable things (a health component on an obstacle is reached by explosions only).

#include "game/player/IDamagable.h"

namespace game {

/// An enemy on the track: takes a bomb's full value.
class IEnemy : public IDamagable {};

}  // namespace game
