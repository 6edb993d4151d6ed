/*
 * Runs a coin from setup to collection. Initialize leaves it kinematic and collectable, and
 * SetPhysicsState(true) lets it fall and schedules the release of its drag. FixedUpdate then kicks
 * a coin that has stopped and gives up one that fell too low. Taken and lost coins both end in
 * SetCollected, which raises the event and destroys the object.
 */
#include "game/plinko/Coin.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameConfigs.h"

#include <glm/geometric.hpp>

namespace game {

void Coin::Awake() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!coll) coll = GetComponent<engine::Collider>();
}

engine::Rigidbody* Coin::Body() const {
    return rb.Get();
}

engine::Collider* Coin::Collider() const {
    return coll.Get();
}

void Coin::Initialize() {
    SetPhysicsState(false);
    canBeCollected_ = true;
    const GameConfigs* configs = GameConfigs::Instance();
    _coinGravityModifier = configs ? configs->PlinkoCoinGravityModifier : 0.0f;
    isInitialized_ = true;
}

void Coin::SetPhysicsState(bool active) {
    isPhysicsActive_ = active;
    if (engine::Rigidbody* body = Body()) body->SetIsKinematic(!active);
    if (engine::Collider* c = Collider()) c->SetIsTrigger(!active);
    // Cancels a release still pending from an earlier call. Otherwise a coin turned on at 0 s, off
    // at 0.5 s and on again at 0.6 s would lose its drag at 1.0 s instead of 1.6 s.
    dragRelease_.Kill();
    if (!active) return;
    _statusCheckTimer = 0.0f;
    engine::Ref<engine::Rigidbody> body = rb;
    dragRelease_ = engine::Tweens::DelayedCall(
                       DragReleaseDelay,
                       [body] {
                           if (engine::Rigidbody* b = body.Get()) {
                               b->SetDrag(0.0f);
                               b->SetAngularDrag(0.0f);
                           }
                       },
                       true)
                       .SetLink(gameObject());
}

void Coin::FixedUpdate() {
    if (!isPhysicsActive_ || !canBeCollected_) return;
    _statusCheckTimer += engine::Time::DeltaTime();
    // Both checks below share this timer, so a coin can be below LostHeight for up to one interval
    // before it counts as lost.
    if (_statusCheckTimer < _checkStatusInterval) return;
    _statusCheckTimer = 0.0f;
    if (engine::Rigidbody* body = Body()) {
        // The direction is random, so a kick that leaves the coin stuck is followed by a different
        // one at the next check.
        if (glm::length(body->velocity()) <= StuckSpeed)
            body->AddForce(engine::Random::Global().OnUnitSphere() * StuckImpulse,
                           engine::ForceMode::Impulse);
    }
    if (transform()->position().y <= LostHeight) SetCollected();
}

void Coin::SetCollected() {
    if (!canBeCollected_) return;
    // Cleared before the event, so a subscriber that calls SetCollected again returns at once.
    // Destruction comes last, so subscribers still receive a usable coin.
    canBeCollected_ = false;
    OnCoinCollected.Invoke(this);
    engine::Destroy(gameObject());
}

void Coin::DisableCollider() {
    if (engine::Collider* c = Collider()) c->SetEnabled(false);
}

void Coin::OnDestroy() {
    OnCoinCollected.Clear();
}

}  // namespace game
