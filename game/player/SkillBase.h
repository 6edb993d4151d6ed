#pragma once
// Base of the bomb skills. A skill instance lives in the skill configuration for the whole game
// and reacts to the thrower's events; each skill acts only on projectiles whose bomb carries it
// (the explosion acts on all).

#include "engine/core/Object.h"

#include <string>

namespace engine {
class FieldVisitor;
class GameObject;
class PhysicsWorld;
}  // namespace engine

namespace game {

class Projectile;
class ProjectileThrower;

/// A configured skill.
class SkillBase : public engine::Object {
public:
    ~SkillBase() override = default;

    /// Name shown on bomb gates.
    std::string skillName;
    /// Template of the look of a bomb and projectile with this skill.
    std::string bombVisual;
    /// Sprite name of the icon on bomb gates.
    std::string bombSprite;

    /// OnInitialized, then IsInitialized.
    void Initialize();
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True when the skill manager runs the skill.
    virtual bool IsActive() const { return isActive_; }
    /// Set by the skill manager when it activates or deactivates the skill.
    void SetActive(bool active) { isActive_ = active; }

    /// Builds buffers and masks (every time a level's player is prepared).
    virtual void OnInitialized() {}
    /// The thrower is about to shoot.
    virtual void OnPlayerPrepareToShoot(ProjectileThrower* thrower) {}
    /// A projectile was fired.
    virtual void OnPlayerShoot(Projectile* projectile) {}
    /// A projectile hit something (hitObject nullptr for a simulated hit).
    virtual void OnProjectileHit(ProjectileThrower* thrower, Projectile* projectile,
                                 engine::GameObject* hitObject) {}
    /// A projectile travelled one move event interval.
    virtual void OnProjectileMove(ProjectileThrower* thrower, Projectile* projectile) {}
    /// A projectile bounced.
    virtual void OnProjectileHitGround(ProjectileThrower* thrower, Projectile* projectile,
                                       bool isLastBounce) {}

    /// True when the projectile's bomb carries a skill of this skill's class (or a class derived
    /// from it).
    virtual bool IsCarriedBy(const Projectile* projectile) const = 0;
    /// Describes the tuning fields (for loading and remote overrides).
    virtual void VisitFields(engine::FieldVisitor& v);

protected:
    /// The current world's physics, or nullptr (logged once per skill).
    engine::PhysicsWorld* Physics() const;
    /// True when the projectile's bomb carries a skill that is a T.
    template <typename T>
    static bool Carries(const Projectile* projectile);

private:
    bool isInitialized_ = false;
    bool isActive_ = false;
    mutable bool warnedNoPhysics_ = false;
};

/// The skill a projectile's bomb carries, or nullptr.
SkillBase* CarriedSkill(const Projectile* projectile);

template <typename T>
bool SkillBase::Carries(const Projectile* projectile) {
    return dynamic_cast<const T*>(CarriedSkill(projectile)) != nullptr;
}

}  // namespace game
