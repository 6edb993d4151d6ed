#pragma once
// A block enemy that shows its remaining health as a number, punches when hit and bursts into
// pieces when killed (it hides its block instead of taking the dead material).

#include "engine/core/Object.h"
#include "game/elements/SimpleEnemy.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class ParticleSystem;
class TextMesh3D;
}  // namespace engine

namespace game {

/// A standing or patrolling health block.
class StaticEnemy : public SimpleEnemy {
public:
    /// Shows the health number.
    engine::Ref<engine::TextMesh3D> healthText;
    /// The block model that punches on a hit.
    engine::Ref<engine::Transform> blockTransform;
    /// Played on death (detached first).
    engine::Ref<engine::ParticleSystem> breakParticle;
    /// The block's local scale at initialisation.
    glm::vec3 blockDefaultScale{1.0f};

    /// The text for a health: rounded, halves to even, at least 1.
    static std::string HealthText(float health);

protected:
    void OnInitialize() override;
    void OnHealthUpdate(float health) override;
    void OnKilled() override;

private:
    void UpdateText();
    void Punch();
};

}  // namespace game
