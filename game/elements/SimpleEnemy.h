#pragma once
// An enemy with a body that bombs hit: it shows the dead material when killed and pays its
// reward, at once with a floating money text or as a pickup the player runs through.

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/elements/EnemyBase.h"
#include "game/player/IMovingTransform.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class Collider;
class MeshRenderer;
}  // namespace engine

namespace game {

class PlayerWallet;
class PreEndingRoadCollectable;

/// A patrolling or standing enemy that pays when killed.
class SimpleEnemy : public EnemyBase, public IMovingTransform {
public:
    /// Income source of an immediate reward.
    static constexpr const char* MoneyRewardSourceId = "EnemyMoneyReward";
    /// Seconds the dropped pickup takes to grow.
    static constexpr float kPickupGrowSeconds = 0.5f;
    /// Scale the dropped pickup grows to.
    static constexpr float kPickupScale = 2.0f;

    /// The collider bombs hit; switched off on death.
    engine::Ref<engine::Collider> mCollider;
    /// Gets the dead material on death.
    engine::Ref<engine::MeshRenderer> mRenderer;
    /// The dead look (the configuration's EnemyDeadMaterial; none: the look stays).
    engine::MaterialPtr deadMaterial;
    /// Whether death pays at all.
    bool enableMoneyReward = true;
    /// Pay at once (true) or drop the money pickup (false).
    bool giveMoneyImmediate = true;
    /// Raw reward, before the income multiplier.
    int moneyReward = 10;
    /// The pickup dropped when paying by pickup.
    engine::Ref<PreEndingRoadCollectable> collectableMoney;
    /// Local point of the floating money text (its x follows the moving part on payment).
    glm::vec3 moneyRewardNotificationOffset{0.0f, 0.75f, 0.0f};
    /// Template of the money burst of an immediate payment (empty: none).
    std::string moneyBlastParticlePrefab;
    /// The wallet paid into; when empty, the main wallet of the GameManager.
    engine::Ref<PlayerWallet> wallet;

    /// The moving part's collider.
    engine::Collider* MovingCollider() const override;
    /// The moving part.
    engine::Transform* MovingTransform() const override;

    /// Level files may also set enableMoneyReward, giveMoneyImmediate and moneyReward.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;
    /// Also refuses a negative reward.
    bool ValidateLevelValues(std::string& error) const override;

protected:
    void OnInitialize() override;
    void OnHealthUpdate(float health) override {}
    void OnKilled() override;
    void OnActiveStateChange(bool activeState) override {}
    /// Pays the reward (immediate or pickup) when rewards are on.
    void HandleReward();
    /// The wallet to pay into, or null.
    PlayerWallet* TargetWallet() const;
};

}  // namespace game
