#pragma once
// The burst of small bombs a scatter bomb breaks into. When the first of them lands, the effect
// reports where the live ones are (half a second later) so the skill can explode there.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class ParticleSystem;
struct ParticleCollisionEvent;
}  // namespace engine

namespace game {

class Projectile;

/// Scene component on the scatter effect template (next to its particle system).
class ScatterBombEffectHandler : public engine::Component {
public:
    /// Real seconds between the first particle landing and the report.
    static constexpr float kKillDelay = 0.5f;

    /// The effect's particle system (found on the same object on first use).
    engine::ParticleSystem* Particles();
    /// Sets the emission to one burst of count particles at time 0.
    void SetSingleBurst(int count);
    /// Plays the effect for a projectile (recorded for the report).
    void Play(Projectile* projectile);
    /// Reports the live particle positions (when anyone listens), stops the effect, drops the
    /// listeners and removes the effect. Runs once.
    void Kill();

    /// Raised once with (this, positions, projectile). The array has the effect's maximum
    /// particle count; entries past the live particles stay at the origin.
    engine::Event<ScatterBombEffectHandler*, const std::vector<glm::vec3>&, Projectile*>
        OnParticleKilled;

    void OnDestroy() override;

private:
    void ParticleCollided();

    engine::Ref<engine::ParticleSystem> particles_;
    std::vector<glm::vec3> positions_;
    engine::Ref<Projectile> projectile_;
    engine::Subscription collisionSubscription_;
    engine::Tween killCall_;
    bool killScheduled_ = false;
    bool killed_ = false;
};

}  // namespace game
