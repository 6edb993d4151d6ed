/*
 * Enlarges the visual of a projectile carrying this skill when it bounces, then has the projectile
 * refresh its ball height once the growth tween completes.
 */
#include "game/player/ScalarSkill.h"

#include "engine/core/FieldVisitor.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/GameConfigs.h"
#include "game/player/Projectile.h"

namespace game {

bool ScalarSkill::IsCarriedBy(const Projectile* projectile) const {
    return Carries<ScalarSkill>(projectile);
}

void ScalarSkill::OnProjectileHitGround(ProjectileThrower*, Projectile* projectile, bool) {
    if (!IsCarriedBy(projectile)) return;
    engine::Transform* visual = projectile->ActiveVisualTransform();
    if (!visual || targetScalesPerBounce.empty()) return;
    // The factor multiplies the scale at the moment of the bounce, so growth compounds. With the
    // default list, the first bounce takes entry 1, and a scale of 1.0 grows to 1.5.
    const float factor =
        GameConfigs::GetContinousData(targetScalesPerBounce, projectile->TotalJumps());
    engine::DOScale(visual, visual->localScale() * factor, kScaleDuration)
        .SetId(kScaleTweenId)
        .SetLink(projectile->gameObject())
        .OnComplete([ref = engine::Ref<Projectile>(projectile)] {
            // Waits for completion so the height is taken from the final scale; the Ref covers a
            // projectile destroyed during the tween.
            if (Projectile* p = ref.Get()) p->UpdateBallHeight();
        });
}

void ScalarSkill::VisitFields(engine::FieldVisitor& v) {
    SkillBase::VisitFields(v);
    v.Field("targetScalesPerBounce", targetScalesPerBounce, engine::kNonNegative,
            engine::kNamePrefix);
    v.Field("maxScale", maxScale, engine::kNonNegative, engine::kNamePrefix);
}

}  // namespace game
