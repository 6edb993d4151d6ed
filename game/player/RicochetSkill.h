#pragma once
// A ricochet bomb hops from the thing it hit to the next target in reach, up to a number of
// hops, and explodes where the chain ends.

#include "game/player/SkillBase.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Collider;
}

namespace game {

class ExplosionSkill;

/// The ricochet skill.
class RicochetSkill : public SkillBase {
public:
    /// Radius of the final explosion, world units.
    static constexpr float kChainEndExplosionRadius = 1.0f;

    /// Reach of the next-target search, world units.
    float ricochetDetectRadius = 2.0f;
    /// Seconds of one hop.
    float ricochetJumpDuration = 0.5f;
    /// Hops before the chain ends.
    int maxJumpCount = 3;
    /// Tuning kept for the asset; no behaviour reads it.
    float ricochetDamageMultiplier = 1.0f;
    /// Colliders looked at per search.
    int maxDetectObjects = 10;

    /// Layer mask of the search ("Enemy", "MathGateSub").
    static unsigned RicochetMask();

    void OnInitialized() override;
    /// Starts the hop chain of a carrying projectile that hit an object.
    void OnProjectileHit(ProjectileThrower* thrower, Projectile* projectile,
                         engine::GameObject* hitObject) override;
    bool IsCarriedBy(const Projectile* projectile) const override;
    void VisitFields(engine::FieldVisitor& v) override;

private:
    /// First collider in reach whose object is not (inside) exclude, or nullptr.
    engine::Collider* FindTarget(const glm::vec3& position, const engine::GameObject* exclude);
    void JumpOrFinish(Projectile* projectile, const engine::GameObject* exclude);
    void Finish(Projectile* projectile);

    std::vector<engine::Collider*> buffer_;
    unsigned mask_ = 0;
    engine::Ref<ExplosionSkill> explosionSkill_;
};

}  // namespace game
