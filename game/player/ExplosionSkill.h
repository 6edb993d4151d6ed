#pragma once
// Every projectile that hits something explodes: splash damage around it that falls off with
// distance and does not depend on the bomb's power.

#include "game/player/SkillBase.h"

#include "engine/core/Object.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class World;
}

namespace game {

/// The explosion skill (reacts to the hits of every projectile).
class ExplosionSkill : public SkillBase {
public:
    /// Most finished effects kept for the next explosions.
    static constexpr std::size_t kMaxKeptEffects = 16;

    /// Destroys the effects kept for reuse.
    ~ExplosionSkill() override;

    /// Radius of the splash, world units (times the projectile's ExplosionEffector).
    float explosionRadius = 2.0f;
    /// Damage at the centre; it falls linearly to 0 at the radius.
    float explosionDamageFactor = 0.5f;
    /// Most colliders damaged by one explosion.
    int maxObjectsToDamage = 10;
    /// Template of the explosion effect ("" for none).
    std::string explosionParticle;
    /// Scales the effect by the radius.
    bool useExplosionRadiusOnParticleSize = true;

    /// Layer mask of the splash ("Enemy", "MathGate", "ProjectileBlocker", "Obstacle", "YearItem").
    static unsigned ExplosionMask();
    /// Damage at distance from the centre of an explosion of radius.
    float DamageAt(float radius, float distance) const;

    void OnInitialized() override;
    /// Explodes at the projectile, skipping the object it hit.
    void OnProjectileHit(ProjectileThrower* thrower, Projectile* projectile,
                         engine::GameObject* hitObject) override;
    /// The explosion skill is no bomb's skill: it reacts to every projectile.
    bool IsCarriedBy(const Projectile* projectile) const override;
    void VisitFields(engine::FieldVisitor& v) override;

    /// An explosion at a position with its own radius and mask (0: the explosion mask), as the
    /// scatter and ricochet skills use it: damage reaches health components, gate panels and
    /// enemies. A position at the world origin stands for "no position" and does nothing.
    void CustomExplode(const glm::vec3& position, float radius, unsigned layers);
    /// Radius of the latest explosion, world units.
    float CurrentRadius() const { return currentRadius_; }
    /// Effects made so far that are kept for reuse (playing or waiting).
    std::size_t KeptEffectCount() const { return effects_.size(); }

private:
    /// An effect made from a template, hidden when it finishes instead of destroyed.
    struct KeptEffect {
        engine::Ref<engine::GameObject> object;
        std::string templateName;
        glm::vec3 templateScale{1.0f};
        int instanceIds = 0;  // ids one instance of the template takes
    };

    void PlayEffect(const glm::vec3& position);
    /// A finished effect of explosionParticle in the scene, shown again; or a new one.
    engine::GameObject* TakeEffect(engine::World& world, glm::vec3& templateScale);
    void HoldResults(int found);

    std::vector<KeptEffect> effects_;

    std::vector<engine::Collider*> buffer_;
    std::vector<engine::Ref<engine::Collider>> held_;
    unsigned mask_ = 0;
    float currentRadius_ = 0.0f;
};

}  // namespace game
