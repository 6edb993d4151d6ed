#pragma once
// The burst template's root component: its particle systems, tinted per upgrade and played once.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace game {

/// Component on the root of the upgrade burst template.
class UpgradeVisualParticle final : public engine::Component {
public:
    /// Colour components at or above this count as white and keep their colour.
    static constexpr float WhiteThreshold = 0.97f;

    /// The burst's particle systems; the first one owns the object's life.
    std::vector<engine::Ref<engine::ParticleSystem>> particles;

    /// True when red, green and blue are all at or above WhiteThreshold.
    static bool IsApproximatelyWhite(const glm::vec4& color);
    /// Every start colour and colour-over-lifetime key that is not white becomes color
    /// (keys keep their times; white parts stay white).
    void ModifyParticleWithColors(const glm::vec4& color);
    /// Makes the first system destroy the object when it stops, then plays it.
    void Play();
};

}  // namespace game
