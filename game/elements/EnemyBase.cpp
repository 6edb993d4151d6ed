/*
 * Runs an enemy's life from set-up to death: Initialize places the moving part, fills health and
 * starts an endless back-and-forth patrol, and TakeDamage lowers health until a single killing hit
 * ends both. Derived kinds add their behaviour through hooks, while outside listeners use the
 * events; on a hit the event comes first and the hook second. Level values are read and validated
 * separately, and they need to be in place before Initialize, which copies them into the running
 * state.
 */
#include "game/elements/EnemyBase.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TransformTweens.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <algorithm>
#include <cmath>

namespace game {

RunnerLevelObjectTransform* EnemyBase::GetRunnerLevelObjectTransform() {
    if (!placement_) placement_ = GetComponent<RunnerLevelObjectTransform>();
    return placement_.Get();
}

void EnemyBase::Initialize() {
    engine::Transform* moving = movingObjTransform.Get();
    if (moving) moving->SetLocalPosition(start);
    isAlive_ = true;
    _currentHealth = _maxHealth;
    if (IsMovingObj() && moving) {
        engine::Ease curve = engine::Ease::Linear;
        if (!engine::Easing::TryParse(ease, curve))
            engine::Log::Warning("Enemy '{}': unknown ease \"{}\"; the patrol is linear",
                                 gameObject()->name(), ease);
        // Speed-based, so the third argument is units per second and not a duration: from x -2 to
        // x 2 at speed 2, one leg takes 2 seconds. The -1 repeats without end, Yoyo runs every
        // second leg backwards, and the link ties the tween to this object's lifetime.
        patrolTween_ = engine::DOLocalMove(moving, end, std::fabs(moveSpeed))
                           .SetSpeedBased(true)
                           .SetLoops(-1, engine::LoopType::Yoyo)
                           .SetEase(curve)
                           .SetLink(gameObject());
    }
    // Both hooks run before isInitialized_ is set, so code inside them still sees IsInitialized as
    // false.
    SetActiveState(true);
    OnInitialize();
    isInitialized_ = true;
}

void EnemyBase::TakeDamage(float damage) {
    if (!isAlive_) return;
    // NaN would spoil the health for good and a negative hit would heal, so both are refused.
    if (!std::isfinite(damage) || damage < 0.0f) {
        engine::Log::Warning("Enemy '{}': damage {} ignored", gameObject()->name(), damage);
        return;
    }
    // With health 10, hits of 4 leave 6, 2 and then 0 rather than -2. The clamp gives exactly 0,
    // which makes the comparison below reliable.
    _currentHealth = std::max(_currentHealth - damage, 0.0f);
    if (_currentHealth != 0.0f) {
        OnHealthUpdated(_currentHealth);
        OnHealthUpdate(_currentHealth);
        return;
    }
    // Dead before anyone hears of it, so a listener that hits again cannot kill twice.
    isAlive_ = false;
    // Listeners and the hook run while the patrol tween still exists; it is stopped only
    // afterwards.
    OnDie(this);
    OnKilled();
    if (patrolTween_.IsActive()) {
        patrolTween_.Pause();
        patrolTween_.Kill();
    }
    // An empty tween makes PatrolTween report an inert patrol after death.
    patrolTween_ = engine::Tween();
}

void EnemyBase::SetActiveState(bool isActive) {
    isActive_ = isActive;
    OnActiveStateChange(isActive);
}

// The field check lets a health of 0 through; ValidateLevelValues is what rejects it.
void EnemyBase::VisitLevelValues(engine::FieldVisitor& v) {
    v.Field("_maxHealth", _maxHealth, engine::kNonNegative);
    v.Field("moveSpeed", moveSpeed, engine::kNonNegative);
    v.Field("start", start);
    v.Field("end", end);
    v.Field("ease", ease);
}

bool EnemyBase::ValidateLevelValues(std::string& error) const {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // rejected too.
    if (!(_maxHealth > 0.0f) || !std::isfinite(_maxHealth)) {
        error = "_maxHealth is " + std::to_string(_maxHealth) + "; an enemy needs health above 0";
        return false;
    }
    if (moveSpeed < 0.0f || !std::isfinite(moveSpeed)) {
        error = "moveSpeed is " + std::to_string(moveSpeed) + "; it must be 0 or more";
        return false;
    }
    engine::Ease curve;
    if (!engine::Easing::TryParse(ease, curve)) {
        error = "ease \"" + ease + "\" is not an easing curve (\"Linear\", \"InOutSine\", ...)";
        return false;
    }
    return true;
}

void EnemyBase::OnDestroy() {
    // An enemy can be destroyed while alive, with its patrol still running on the moving part.
    if (patrolTween_.IsActive()) patrolTween_.Kill();
    OnHealthUpdated.Clear();
    OnDie.Clear();
}

}  // namespace game
