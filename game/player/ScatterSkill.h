#pragma once
// A scatter bomb breaks apart on a hit, or on its last bounce, into a burst of small bombs that
// explode where they land.

#include "game/player/SkillBase.h"

#include <glm/vec3.hpp>

#include <vector>

namespace game {

class ExplosionSkill;
class ScatterBombEffectHandler;

/// Base of the two scatter skills.
class ScatterSkill : public SkillBase {
public:
    /// Small bombs per scatter.
    int scatterCount = 5;
    /// Tuning kept for the asset; no behaviour reads it.
    float radius = 2.0f;
    /// Tuning kept for the asset; no behaviour reads it.
    float scatterBombMoveSpeed = 4.0f;
    /// Explosion radius of each small bomb, world units.
    float scatterBombExplosionRadius = 1.0f;
    /// Tuning kept for the asset; no behaviour reads it.
    std::string scatterPrefab;
    /// Template of the scatter effect (a ScatterBombEffectHandler with a particle system).
    std::string scatterBombEffectHandler;

    /// Layer mask of the small explosions ("Enemy", "MathGateSub", "ProjectileBlocker",
    /// "Obstacle").
    static unsigned ScatterMask();

    void OnInitialized() override;
    /// Scatters a carrying projectile on its hit.
    void OnProjectileHit(ProjectileThrower* thrower, Projectile* projectile,
                         engine::GameObject* hitObject) override;
    /// Scatters a carrying projectile on its last bounce.
    void OnProjectileHitGround(ProjectileThrower* thrower, Projectile* projectile,
                               bool isLastBounce) override;
    bool IsCarriedBy(const Projectile* projectile) const override;
    void VisitFields(engine::FieldVisitor& v) override;

    /// Kills the projectile and plays the scatter effect at its position (once per flight).
    virtual void Scatter(Projectile* projectile);

private:
    void Effect_OnParticleKilled(ScatterBombEffectHandler* effect,
                                 const std::vector<glm::vec3>& positions);

    engine::Ref<ExplosionSkill> explosionSkill_;
    unsigned mask_ = 0;
};

}  // namespace game
