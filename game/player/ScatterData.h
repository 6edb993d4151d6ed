#pragma once
// Whether a projectile may still scatter, read by the scatter skills.

#include "engine/core/Object.h"

namespace game {

class Projectile;

/// Scatter state of one flight; rebuilt at every Prepare with CanScatter true.
struct ScatterData {
    /// True until the projectile scattered.
    bool CanScatter = false;
    /// The projectile it belongs to.
    engine::Ref<game::Projectile> Projectile;
};

}  // namespace game
