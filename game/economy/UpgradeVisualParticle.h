#pragma once
// The burst template's root component: its particle systems, tinted per upgrade and played once.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

#include <vector>

namespace engine {
class ParticleSystem;
class TemplateRegistry;
}  // namespace engine

namespace game {

/// Component on the root of the upgrade burst template.
class UpgradeVisualParticle final : public engine::Component {
public:
    /// Colour components at or above this count as white and keep their colour.
    static constexpr float WhiteThreshold = 0.97f;
    /// Name RegisterTemplate gives the game's burst.
    static constexpr const char* kTemplateName = "UpgradeVisualParticle";

    /// The burst's particle systems; the first one owns the object's life.
    std::vector<engine::Ref<engine::ParticleSystem>> particles;

    /// True when red, green and blue are all at or above WhiteThreshold.
    static bool IsApproximatelyWhite(const glm::vec4& color);
    /// Every start colour and colour-over-lifetime key that is not white becomes color
    /// (keys keep their times; white parts stay white).
    void ModifyParticleWithColors(const glm::vec4& color);
    /// Makes the first system destroy the object when it stops, then plays it.
    void Play();

    /// Registers the game's burst under kTemplateName: a ring of sparks that rises in the
    /// upgrade's colour and fades to white, with white stars that keep their colour. The whole
    /// burst lives under two seconds.
    static void RegisterTemplate(engine::TemplateRegistry& templates);
};

}  // namespace game
