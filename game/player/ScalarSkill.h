#pragma once
// A scalar bomb grows at every bounce, which also widens its hit test.

#include "game/player/SkillBase.h"

#include <vector>

namespace game {

/// The scalar skill.
class ScalarSkill : public SkillBase {
public:
    /// Tween id of the growth.
    static constexpr int kScaleTweenId = 952;
    /// Seconds of one growth step.
    static constexpr float kScaleDuration = 0.2f;

    /// Factor applied to the current scale at each bounce, by the projectile's bounce count,
    /// continued past the end (entry 0 is never reached: the first bounce counts 1).
    std::vector<float> targetScalesPerBounce{1.2f, 1.5f};
    /// Tuning kept for the asset; no behaviour reads it.
    float maxScale = 5.0f;

    /// Grows the active visual of a carrying projectile at every bounce.
    void OnProjectileHitGround(ProjectileThrower* thrower, Projectile* projectile,
                               bool isLastBounce) override;
    bool IsCarriedBy(const Projectile* projectile) const override;
    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace game
