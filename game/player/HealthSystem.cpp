#include "game/player/HealthSystem.h"

#include "engine/core/Log.h"

#include <cmath>

namespace game {

void HealthSystem::Initialize(float maxHealth) {
    maxHealth_ = maxHealth;
    currentHealth_ = maxHealth;
    isDead_ = false;
    isInitialized_ = true;
}

void HealthSystem::TakeDamage(float damage) {
    // Dead once: later hits on a dead element change nothing and report nothing.
    if (isDead_) return;
    // Negative damage would heal past the maximum; it is not damage at all.
    if (!(damage >= 0.0f) || !std::isfinite(damage)) {
        engine::Log::Warning("HealthSystem: damage {} ignored; damage is 0 or more", damage);
        return;
    }
    currentHealth_ -= damage;
    if (currentHealth_ <= 0.0f) {
        isDead_ = true;
        OnBecomeDead();
        return;
    }
    OnHealthDecreased(currentHealth_, damage);
}

void HealthSystem::OnDestroy() {
    OnHealthDecreased.Clear();
    OnBecomeDead.Clear();
}

}  // namespace game
