#pragma once
// The scatter skill of double-scatter bombs.

#include "game/player/ScatterSkill.h"

namespace game {

/// Scatter with its own tuning and bombs.
class DoubleScatterSkill : public ScatterSkill {
public:
    bool IsCarriedBy(const Projectile* projectile) const override;
};

}  // namespace game
