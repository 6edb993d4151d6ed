#pragma once
// The spinning grinder at the bottom of the Plinko board: it takes every coin that touches it
// and pays a small fixed income for each.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace game {

class Coin;
class PlayerWallet;

/// Grinder component (its trigger catches the coins).
class PlinkoGrinder final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    PlinkoGrinder() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Income source of the grinder.
    static constexpr const char* PlinkoGrinderEarningPrefKey = "PlinkoGrinderIncome";

    /// The spinning part (may be empty).
    engine::Ref<engine::Transform> rotatingTransform;
    /// Local spin axis.
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    /// Degrees per second.
    float rotationSpeed = 90.0f;
    /// The wallet paid into; the main wallet when unset.
    engine::Ref<PlayerWallet> wallet;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Raw income per coin.
    float Income() const { return _income; }

    /// Takes the wallet and PlinkoGrinderIncome.
    void Initialize();
    /// Takes the coin and pays for it, once: a coin that was already taken (by a multiplier, a
    /// consumer or this grinder in the same frame) pays nothing. True when it paid.
    bool CollectCoin(Coin* coin);

    /// Spins the rotating part.
    void Update() override;
    /// Collects coins entering its trigger.
    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool isInitialized_ = false;
    float _income = 0.0f;
    engine::Ref<PlayerWallet> _wallet;
};

}  // namespace game
