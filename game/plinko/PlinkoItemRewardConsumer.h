#pragma once
// An opening of the Plinko board wired to a pipe: a coin that enters is drawn in, a bulge runs
// back up the pipe, and then the coin counts toward the reward progress.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class Coin;
class PipeExtrusionController;
class PlinkoItemRewardSystem;

/// Reward consumer component (its trigger catches the coins).
class PlinkoItemRewardConsumer final : public engine::Component {
public:
    /// Seconds a coin takes to reach the consume point.
    static constexpr float ConsumeMoveDuration = 0.4f;

    /// Plays while the consumer is active (may be empty).
    engine::Ref<engine::ParticleSystem> consumeParticle;
    /// Where coins are drawn to (this object when unset).
    engine::Ref<engine::Transform> consumePoint;
    /// The pipe a bulge runs up for each coin.
    engine::Ref<PipeExtrusionController> pipeExtrusionController;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True while it draws coins in.
    bool IsActive() const { return isActive_; }
    /// Coins drawn in whose bulge has not arrived yet.
    int CoinsInTransit() const { return inTransit_; }

    /// Remembers its system; returns this consumer.
    PlinkoItemRewardConsumer& Initialize(PlinkoItemRewardSystem* system);
    /// Stores the flag and plays or stops the particle; returns this consumer.
    PlinkoItemRewardConsumer& SetActiveState(bool isActive);
    /// Draws a collectable coin in: its physics and collider go off at once, so it can be
    /// neither kicked, lost nor taken by another sink on its way. True when it was taken in.
    bool Consume(Coin* coin);

    /// Consumes coins entering its trigger while active.
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void Coin_OnArrived(const engine::Ref<Coin>& coin);
    void Finish(const engine::Ref<Coin>& coin);

    bool isInitialized_ = false;
    bool isActive_ = false;
    int inTransit_ = 0;
    engine::Ref<PlinkoItemRewardSystem> _system;
};

}  // namespace game
