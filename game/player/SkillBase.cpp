/*
 * Gives the bomb skills their shared ground: kind names, setup, common tuning fields, and the step
 * from a projectile to the skill its bomb carries.
 */
#include "game/player/SkillBase.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/player/Bomb.h"
#include "game/player/Projectile.h"
#include "game/player/SkillType.h"

#include <array>

namespace game {

std::span<const char* const> SkillTypeNames() {
    // Indexed by SkillType value, so the order must match the enum: 3 gives "IncrementSkill".
    // Static storage keeps the returned span valid.
    static constexpr std::array<const char*, 7> names = {
        "ExplosionSkill", "DoubleScatterSkill", "TripleScatterSkill", "IncrementSkill",
        "StickySkill",    "ScalarSkill",        "RicochetSkill"};
    return names;
}

void SkillBase::Initialize() {
    // The hook runs before the flag is set, so OnInitialized sees IsInitialized() false on the
    // first run and true on later ones.
    OnInitialized();
    isInitialized_ = true;
}

void SkillBase::VisitFields(engine::FieldVisitor& v) {
    v.Field("skillName", skillName, engine::kNamePrefix);
    v.Field("bombVisual", bombVisual, engine::kAssetReference);
    v.Field("bombSprite", bombSprite, engine::kAssetReference);
}

engine::PhysicsWorld* SkillBase::Physics() const {
    engine::PhysicsWorld* physics = engine::World::Service<engine::PhysicsWorld>();
    if (!physics && !warnedNoPhysics_) {
        engine::Log::Warning("{}: no physics world; the skill finds no targets", skillName);
        warnedNoPhysics_ = true;
    }
    return physics;
}

SkillBase* CarriedSkill(const Projectile* projectile) {
    if (!projectile) return nullptr;
    const Bomb* bomb = projectile->GetBomb();
    return bomb ? bomb->Skill() : nullptr;
}

}  // namespace game
