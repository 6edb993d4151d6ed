#pragma once
// Entry points the year item's animation events call: explosion and break particles, detached
// so they outlive the item.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace game {

/// Sits on the year item's animated visual.
class YearItemAnimationCallbacks : public engine::Component {
public:
    /// Played by PlayExplosion.
    std::vector<engine::Ref<engine::ParticleSystem>> explosionParticles;
    /// Played by PlayBreak.
    engine::Ref<engine::ParticleSystem> breakParticle;

    /// Detaches every explosion particle system to the world root, lets it destroy itself when
    /// it stops, and plays it.
    void PlayExplosion();
    /// The same with the break particle system.
    void PlayBreak();
};

}  // namespace game
