/*
 * Replaces a projectile carrying this skill with a particle burst, then sets off explosions where
 * the particles are. A hit or the last bounce leads to Scatter, which kills the projectile,
 * instantiates the effect template and plays it. The effect later reports its positions through
 * OnParticleKilled, and Effect_OnParticleKilled passes them to the shared explosion skill. The
 * once-per-flight flag lives in the projectile's ScatterData, so one skill object can serve many
 * projectiles.
 */
#include "game/player/ScatterSkill.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/ExplosionSkill.h"
#include "game/player/Projectile.h"
#include "game/player/ScatterBombEffectHandler.h"
#include "game/player/SkillConfigs.h"

namespace game {

unsigned ScatterSkill::ScatterMask() {
    return engine::Layers::GetMask(
        {TagsAndLayers::EnemyLayerName, TagsAndLayers::MathGateSubLayerName,
         TagsAndLayers::ProjectileBlockerLayerName, TagsAndLayers::ObstacleLayerName});
}

void ScatterSkill::OnInitialized() {
    SkillConfigs* configs = SkillConfigs::Instance();
    // May stay null when there are no skill configs; the burst still plays then, but its report
    // causes no explosions.
    explosionSkill_ = configs ? &configs->explosionSkill : nullptr;
    mask_ = ScatterMask();
}

bool ScatterSkill::IsCarriedBy(const Projectile* projectile) const {
    return Carries<ScatterSkill>(projectile);
}

void ScatterSkill::OnProjectileHit(ProjectileThrower*, Projectile* projectile,
                                   engine::GameObject*) {
    // The hit object is not looked at, so a simulated hit with a null object scatters too.
    if (IsCarriedBy(projectile)) Scatter(projectile);
}

void ScatterSkill::OnProjectileHitGround(ProjectileThrower*, Projectile* projectile,
                                         bool isLastBounce) {
    // Earlier bounces leave the projectile flying; the last one scatters it even if it struck
    // nothing.
    if (isLastBounce && IsCarriedBy(projectile)) Scatter(projectile);
}

void ScatterSkill::Scatter(Projectile* projectile) {
    if (!projectile) return;
    // Must be a reference: clearing the flag on a copy would leave the projectile free to scatter
    // again.
    ScatterData& data = projectile->GetScatterData();
    if (!data.CanScatter) return;
    data.CanScatter = false;  // one burst per flight, whatever reports next
    // Taken before Kill, because a killed projectile can go back to the pool, where it is detached
    // and deactivated for reuse.
    const glm::vec3 position = projectile->transform()->position();
    projectile->Kill();
    engine::World* world = engine::World::Current();
    engine::GameObject* effectObject =
        world && !scatterBombEffectHandler.empty()
            ? world->templates().Instantiate(world->scene(), scatterBombEffectHandler)
            : nullptr;
    // The projectile is already dead here, so a missing template costs the burst but does not
    // leave the bomb flying.
    if (!effectObject) return;
    effectObject->transform()->SetPosition(position);
    auto* effect = effectObject->GetComponent<ScatterBombEffectHandler>();
    if (!effect) {
        engine::Log::Warning("{}: template '{}' has no ScatterBombEffectHandler", skillName,
                             scatterBombEffectHandler);
        engine::Destroy(effectObject);
        return;
    }
    effect->SetSingleBurst(scatterCount);
    // Subscribed before Play so the report finds its listener. No subscription is kept here: the
    // effect clears its listeners in Kill and OnDestroy. The Ref lets the skill disappear while
    // the burst is still running.
    effect->OnParticleKilled.SubscribeForever(
        [ref = engine::Ref<ScatterSkill>(this)](
            ScatterBombEffectHandler* e, const std::vector<glm::vec3>& positions, Projectile*) {
            if (ScatterSkill* self = ref.Get()) self->Effect_OnParticleKilled(e, positions);
        });
    effect->Play(projectile);
}

// Runs inside the effect's Kill. The positions belong to the effect, which is destroyed right
// afterwards, so they must be used here and the reference not stored.
void ScatterSkill::Effect_OnParticleKilled(ScatterBombEffectHandler*,
                                           const std::vector<glm::vec3>& positions) {
    ExplosionSkill* explosion = explosionSkill_.Get();
    if (!explosion) return;
    for (const glm::vec3& p : positions)
        explosion->CustomExplode(p, scatterBombExplosionRadius, mask_);
}

void ScatterSkill::VisitFields(engine::FieldVisitor& v) {
    SkillBase::VisitFields(v);
    v.Field("scatterCount", scatterCount, engine::kNonNegative, engine::kNamePrefix);
    v.Field("radius", radius, engine::kNonNegative, engine::kNamePrefix);
    v.Field("scatterBombMoveSpeed", scatterBombMoveSpeed, engine::kNonNegative,
            engine::kNamePrefix);
    v.Field("scatterBombExplosionRadius", scatterBombExplosionRadius, engine::kNonNegative,
            engine::kNamePrefix);
    // The two template names are visited as asset references, unlike the numeric fields above,
    // which carry a non-negative range.
    v.Field("scatterPrefab", scatterPrefab, engine::kAssetReference);
    v.Field("scatterBombEffectHandler", scatterBombEffectHandler, engine::kAssetReference);
}

}  // namespace game
