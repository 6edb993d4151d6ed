#pragma once
// A Plinko coin: a rigid body that falls through the board's pins into a multiplier, the grinder
// or a reward consumer, each of which takes it as collected. A coin that stops moving is kicked
// free, and one that falls out of the board counts as lost.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

/// Physics body component of the coin template.
class Coin final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    Coin() { SetUpdateEventMask(engine::kUseFixedUpdate); }
    /// Seconds of unscaled time after physics turns on before drag and angular drag drop to 0.
    static constexpr float DragReleaseDelay = 1.0f;
    /// A coin slower than this at a check is kicked, world units per second.
    static constexpr float StuckSpeed = 0.01f;
    /// Size of the kick, an impulse.
    static constexpr float StuckImpulse = 5.0f;
    /// A coin at or below this world height is lost.
    static constexpr float LostHeight = -40.0f;

    /// The coin's body (the one on its object when unset).
    engine::Ref<engine::Rigidbody> rb;
    /// The coin's collider (the one on its object when unset).
    engine::Ref<engine::Collider> coll;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// False once the coin was taken (or lost).
    bool CanBeCollected() const { return canBeCollected_; }
    /// True while the body is simulated.
    bool IsPhysicsActive() const { return isPhysicsActive_; }
    /// The gravity modifier copied at Initialize (stored; the world's gravity acts on coins).
    float CoinGravityModifier() const { return _coinGravityModifier; }
    /// Seconds between two stuck checks.
    float CheckStatusInterval() const { return _checkStatusInterval; }

    /// Physics off, collectable, copies the gravity modifier, initialised.
    void Initialize();
    /// Simulated (dynamic body, solid collider) or not (kinematic, trigger); when turned on the
    /// template's drag holds for DragReleaseDelay unscaled seconds, then drops to 0.
    void SetPhysicsState(bool active);
    /// Takes the coin: not collectable any more, OnCoinCollected, destroyed at the end of the
    /// frame. A second call does nothing.
    void SetCollected();
    /// Switches the collider off.
    void DisableCollider();

    /// Raised once, when the coin is taken or lost.
    engine::Event<Coin*> OnCoinCollected;

    /// Takes the body and collider of its object when unset.
    void Awake() override;
    /// Stuck and lost checks every CheckStatusInterval seconds while physics is on.
    void FixedUpdate() override;
    /// Drops the OnCoinCollected subscribers.
    void OnDestroy() override;

private:
    engine::Rigidbody* Body() const;
    engine::Collider* Collider() const;

    bool isInitialized_ = false;
    bool canBeCollected_ = true;
    bool isPhysicsActive_ = false;
    float _coinGravityModifier = 0.0f;
    float _checkStatusInterval = 0.5f;
    float _statusCheckTimer = 0.0f;
    engine::Tween dragRelease_;
};

}  // namespace game
