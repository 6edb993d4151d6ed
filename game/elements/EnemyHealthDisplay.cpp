/*
 * Turns an enemy's health events into the fill of a bar image, measured against the maximum read
 * once at start. The enemy's death ends both subscriptions and hides the whole object.
 */
#include "game/elements/EnemyHealthDisplay.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/elements/EnemyBase.h"

#include <algorithm>
#include <cmath>

namespace game {

float EnemyHealthDisplay::FillFor(float health, float maxHealth) {
    // A bar without a maximum shows empty rather than dividing by 0.
    if (!(maxHealth > 0.0f)) return 0.0f;
    // 30 of 120 gives 0.25 and 150 of 120 gives 1. An infinite or NaN share would pass badly
    // through the clamp, so it shows empty.
    const float share = health / maxHealth;
    return std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
}

void EnemyHealthDisplay::Start() {
    if (!enemyBase) enemyBase = gameObject()->GetComponentInParent<EnemyBase>();
    EnemyBase* enemy = enemyBase.Get();
    if (!enemy) return;
    _maxHealth = enemy->MaxHealth();
    subscriptions_.Add(enemy->OnHealthUpdated.Subscribe([this](float h) { UpdateBar(h); }));
    subscriptions_.Add(enemy->OnDie.Subscribe([this](EnemyBase* e) { Enemy_OnDie(e); }));
    // Needs _maxHealth set above, since the fill divides by it.
    UpdateBar(_maxHealth);
}

void EnemyHealthDisplay::UpdateBar(float health) {
    if (engine::Image* image = fillImage.Get()) image->SetFillAmount(FillFor(health, _maxHealth));
}

void EnemyHealthDisplay::Enemy_OnDie(EnemyBase*) {
    subscriptions_.Clear();
    gameObject()->SetActive(false);
    SetEnabled(false);
}

void EnemyHealthDisplay::OnDestroy() {
    subscriptions_.Clear();
}

}  // namespace game
