#include "game/player/HealthSystem.h"

namespace game {

void HealthSystem::Initialize(float maxHealth) {
    maxHealth_ = maxHealth;
    currentHealth_ = maxHealth;
    isInitialized_ = true;
}

void HealthSystem::TakeDamage(float damage) {
    currentHealth_ -= damage;
    if (currentHealth_ <= 0.0f) {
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
