#pragma once
// The scatter skill of triple-scatter bombs.

#include "game/player/ScatterSkill.h"

namespace game {

/// Scatter with its own tuning and bombs.
class TripleScatterSkill : public ScatterSkill {
public:
    bool IsCarriedBy(const Projectile* projectile) const override;
};

}  // namespace game
