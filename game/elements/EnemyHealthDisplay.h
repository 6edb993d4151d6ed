#pragma once
// The health bar over an enemy: a filled image following the enemy's health.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class EnemyBase;

/// Health bar of one enemy.
class EnemyHealthDisplay : public engine::Component {
public:
    /// The enemy shown (the one among the parents when unset).
    engine::Ref<EnemyBase> enemyBase;
    /// The bar; its fill amount is the health share.
    engine::Ref<engine::Image> fillImage;

    /// The maximum health copied at start.
    float MaxHealth() const { return _maxHealth; }
    /// Health share of a health: health / max, clamped to 0..1; 0 when max is not above 0.
    static float FillFor(float health, float maxHealth);

    /// Copies the maximum, listens to the enemy and shows a full bar.
    void Start() override;
    /// Sets the fill for the health.
    void UpdateBar(float health);
    void OnDestroy() override;

private:
    void Enemy_OnDie(EnemyBase* enemy);

    float _maxHealth = 0.0f;
    engine::SubscriptionBag subscriptions_;
};

}  // namespace game
