#pragma once
// A money pickup: hidden in a pre-ending block (or dropped by an enemy) until released, then
// collected by the player running through it.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/economy/IncomeData.h"

#include <glm/vec3.hpp>

#include <string>

namespace engine {
class Collider;
}

namespace game {

class PlayerWallet;

/// Money pickup paying into the main wallet.
class PreEndingRoadCollectable : public engine::Component {
public:
    /// Income source of every pickup.
    static constexpr const char* MoneyRewardSourceID = "breakable_reward";

    /// Template of the money burst played when collected (empty: none).
    std::string moneyBlastParticlePrefab;
    /// Local point the floating money text starts from.
    glm::vec3 fadingNotificationSpawnPoint{0.0f, 1.5f, 0.0f};
    /// The wallet paid into; when empty, the main wallet of the GameManager.
    engine::Ref<PlayerWallet> wallet;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Only an active pickup can be collected.
    bool IsActive() const { return isActive_; }
    /// Raw amount, before the wallet's income multiplier.
    float MoneyReward() const { return _moneyReward; }

    /// Stores the raw amount and marks the pickup initialised.
    void Initialize(float moneyReward);
    /// Stores the active flag (only when it changes).
    void SetActiveState(bool isActive);
    /// Pays the pickup into the wallet with its effects and destroys it. False (nothing
    /// happens) when inactive or when there is no wallet to pay into.
    bool Collect();

    /// Collects when a collider on the main player's layer enters the pickup's trigger.
    void OnTriggerEnter(engine::Collider* other) override;

private:
    PlayerWallet* TargetWallet() const;

    float _moneyReward = 0.0f;
    // What a collect pays and shows, kept so that collecting builds no strings.
    IncomeData income_;
    std::string notificationText_;
    bool isInitialized_ = false;
    bool isActive_ = false;
};

}  // namespace game
