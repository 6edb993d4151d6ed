#pragma once
// The particle effects of a bomb visual, so the bomb can switch them on and off.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace game {

/// Scene component on a bomb visual template.
class BombVisualHandler : public engine::Component {
public:
    /// Effects the bomb stops when it is hidden or thrown.
    std::vector<engine::Ref<engine::ParticleSystem>> switchableParticles;
    /// Effects that always run.
    std::vector<engine::Ref<engine::ParticleSystem>> alwaysOnParticles;

    /// Stops every switchable effect (with its children).
    void StopSwitchableParticles();
};

}  // namespace game
