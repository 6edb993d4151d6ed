/*
 * Turns a hit by a projectile carrying this skill into a chain of hops between nearby targets. A
 * hit enters JumpOrFinish, which asks FindTarget for the next collider and starts a jump; the
 * landing callback then either enters JumpOrFinish again or calls Finish, which explodes and kills
 * the projectile. The chain keeps no state in the skill: the hop count lives in the projectile and
 * the last target travels in the callback. OnInitialized has to run first, because it sizes the
 * search buffer and sets the mask.
 */
#include "game/player/RicochetSkill.h"

#include "engine/core/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/ExplosionSkill.h"
#include "game/player/Projectile.h"
#include "game/player/SkillConfigs.h"

#include <algorithm>

namespace game {

unsigned RicochetSkill::RicochetMask() {
    return engine::Layers::GetMask(
        {TagsAndLayers::EnemyLayerName, TagsAndLayers::MathGateSubLayerName});
}

void RicochetSkill::OnInitialized() {
    // The buffer size caps the results of one search. A negative setting becomes 0, and with an
    // empty buffer FindTarget returns nullptr, so a chain ends at its first hit.
    buffer_.assign(static_cast<std::size_t>(std::max(maxDetectObjects, 0)), nullptr);
    mask_ = RicochetMask();
    SkillConfigs* configs = SkillConfigs::Instance();
    explosionSkill_ = configs ? &configs->explosionSkill : nullptr;
}

bool RicochetSkill::IsCarriedBy(const Projectile* projectile) const {
    return Carries<RicochetSkill>(projectile);
}

void RicochetSkill::OnProjectileHit(ProjectileThrower*, Projectile* projectile,
                                    engine::GameObject* hitObject) {
    // A simulated hit reports no object and starts no chain.
    if (!hitObject || !IsCarriedBy(projectile)) return;
    JumpOrFinish(projectile, hitObject);
}

engine::Collider* RicochetSkill::FindTarget(const glm::vec3& position,
                                            const engine::GameObject* exclude) {
    engine::PhysicsWorld* physics = Physics();
    if (!physics || buffer_.empty()) return nullptr;
    const int found = physics->OverlapSphere(position, ricochetDetectRadius, buffer_.data(),
                                             static_cast<int>(buffer_.size()), mask_,
                                             engine::QueryTriggerInteraction::Collide);
    engine::Collider* target = nullptr;
    // Takes the first acceptable collider in the order the query returned them, with no distance
    // comparison. A target beyond the buffer's size is not seen: with 10 slots filled by parts of
    // the excluded object, the search fails.
    for (int i = 0; i < found && !target; ++i) {
        engine::Collider* c = buffer_[static_cast<std::size_t>(i)];
        if (!c) continue;
        // Compares against the excluded object's whole hierarchy, because one target can own
        // several colliders and the bomb would otherwise hop onto the thing it just struck.
        const bool belongs = exclude && c->transform()->IsChildOf(exclude->transform());
        if (!belongs) target = c;
    }
    // The buffer outlives the search, so it is emptied to keep no raw pointers to colliders that
    // may be destroyed later.
    std::fill(buffer_.begin(), buffer_.end(), nullptr);
    return target;
}

void RicochetSkill::JumpOrFinish(Projectile* projectile, const engine::GameObject* exclude) {
    engine::Transform* t = projectile->transform();
    engine::Collider* target = FindTarget(t->position(), exclude);
    if (!target) {
        Finish(projectile);
        return;
    }
    const glm::vec3 targetPosition = target->transform()->position();
    // Only x and z come from the target; keeping the projectile's own height makes the hop end at
    // the level it started from.
    const glm::vec3 landing(targetPosition.x, t->position().y, targetPosition.z);
    // The callback runs after the jump, when the target, projectile or skill may be gone, so it
    // holds Refs rather than raw pointers. If the target has vanished, the next search simply
    // excludes nothing.
    engine::Ref<engine::GameObject> reached(target->gameObject());
    engine::Ref<Projectile> ref(projectile);
    engine::Ref<RicochetSkill> self(this);
    int jumps = 0;
    projectile->JumpToPosition(landing, ricochetJumpDuration, jumps, [ref, reached, self] {
        Projectile* p = ref.Get();
        RicochetSkill* skill = self.Get();
        if (!p || !skill) return;
        // The limit is compared on landing. With maxJumpCount 3, a count of 2 looks for another
        // target and a count of 3 finishes. Only the object just reached is excluded, so a chain
        // may return to an earlier one.
        if (p->JumpCount() < skill->maxJumpCount)
            skill->JumpOrFinish(p, reached.Get());
        else
            skill->Finish(p);
    });
}

void RicochetSkill::Finish(Projectile* projectile) {
    // The position is read before Kill, which ends the flight. Without an explosion skill the
    // projectile is still killed.
    if (ExplosionSkill* explosion = explosionSkill_.Get())
        explosion->CustomExplode(projectile->transform()->position(), kChainEndExplosionRadius, 0);
    projectile->Kill();
}

void RicochetSkill::VisitFields(engine::FieldVisitor& v) {
    SkillBase::VisitFields(v);
    v.Field("ricochetDetectRadius", ricochetDetectRadius, engine::kNonNegative,
            engine::kNamePrefix);
    // The duration is declared strictly positive, while the other fields here accept zero.
    v.Field("ricochetJumpDuration", ricochetJumpDuration, engine::kPositive, engine::kNamePrefix);
    v.Field("maxJumpCount", maxJumpCount, engine::kNonNegative, engine::kNamePrefix);
    v.Field("ricochetDamageMultiplier", ricochetDamageMultiplier, engine::kNonNegative,
            engine::kNamePrefix);
    v.Field("maxDetectObjects", maxDetectObjects, engine::kNonNegative, engine::kNamePrefix);
}

}  // namespace game
