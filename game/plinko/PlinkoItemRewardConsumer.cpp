/*
 * Takes a coin through three steps: Consume switches its physics off and tweens it to the consume
 * point, Coin_OnArrived sends a bulge along the pipe, and Finish reports it to the reward system
 * and marks it collected. inTransit_ spans these steps, going up in Consume and down in Finish.
 * Initialize must have set the system, or coins are collected without adding progress.
 */
#include "game/plinko/PlinkoItemRewardConsumer.h"

#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/plinko/Coin.h"
#include "game/plinko/PipeExtrusionController.h"
#include "game/plinko/PlinkoItemRewardSystem.h"

namespace game {

PlinkoItemRewardConsumer& PlinkoItemRewardConsumer::Initialize(PlinkoItemRewardSystem* system) {
    _system = system;
    isInitialized_ = true;
    return *this;
}

PlinkoItemRewardConsumer& PlinkoItemRewardConsumer::SetActiveState(bool isActive) {
    isActive_ = isActive;
    if (engine::ParticleSystem* particle = consumeParticle.Get()) {
        if (isActive)
            particle->Play();
        else
            particle->Stop();
    }
    return *this;
}

void PlinkoItemRewardConsumer::OnTriggerEnter(engine::Collider* other) {
    if (!isActive_ || !other) return;
    if (Coin* coin = other->gameObject()->GetComponent<Coin>()) Consume(coin);
}

bool PlinkoItemRewardConsumer::Consume(Coin* coin) {
    // A coin on its way has its physics off already, so a second trigger event fails here and
    // cannot count it twice.
    if (!isActive_ || !coin || !coin->CanBeCollected() || !coin->IsPhysicsActive()) return false;
    coin->SetPhysicsState(false);
    coin->DisableCollider();
    ++inTransit_;
    // The callbacks hold Refs and check them, because the coin or this consumer may be gone by the
    // time the tween or the bulge ends.
    engine::Ref<Coin> ref(coin);
    engine::Ref<PlinkoItemRewardConsumer> self(this);
    const engine::Transform* point = consumePoint ? consumePoint.Get() : transform();
    engine::DOMove(coin->transform(), point->position(), ConsumeMoveDuration)
        .SetEase(engine::Ease::InCirc)
        .SetLink(coin->gameObject())
        .SetAutoKill(true)
        .OnComplete([self, ref] {
            if (PlinkoItemRewardConsumer* consumer = self.Get()) consumer->Coin_OnArrived(ref);
        });
    return true;
}

void PlinkoItemRewardConsumer::Coin_OnArrived(const engine::Ref<Coin>& coin) {
    engine::Ref<PlinkoItemRewardConsumer> self(this);
    PipeExtrusionController* pipe = pipeExtrusionController.Get();
    const bool started = pipe && pipe->DoExtrusion(-2.0f, 0.0f, [self, coin] {
        if (PlinkoItemRewardConsumer* consumer = self.Get()) consumer->Finish(coin);
    }, true);
    // Without a working pipe the coin would hang at the opening: count it at once.
    if (!started) Finish(coin);
}

void PlinkoItemRewardConsumer::Finish(const engine::Ref<Coin>& coin) {
    // The count goes down before the checks, so a coin that was destroyed or collected meanwhile
    // still leaves transit.
    --inTransit_;
    Coin* c = coin.Get();
    if (!c || !c->CanBeCollected()) return;
    if (PlinkoItemRewardSystem* system = _system.Get()) system->IncreaseProgress(1);
    c->SetCollected();
}

}  // namespace game
