/*
 * Runs one scatter burst from its start to its removal. Play subscribes to particle collisions,
 * the first collision schedules a delayed Kill, and Kill reports the particle positions to the
 * listeners before stopping the system and destroying the object. Listeners and the burst count
 * therefore have to be set before the effect plays out. Two flags make the scheduling and the
 * report happen once each.
 */
#include "game/player/ScatterBombEffectHandler.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/player/Projectile.h"

#include <algorithm>

namespace game {

engine::ParticleSystem* ScatterBombEffectHandler::Particles() {
    if (!particles_) particles_ = GetComponent<engine::ParticleSystem>();
    return particles_.Get();
}

void ScatterBombEffectHandler::SetSingleBurst(int count) {
    if (engine::ParticleSystem* ps = Particles()) ps->emission.SetSingleBurst(count, 0.0f);
}

void ScatterBombEffectHandler::Play(Projectile* projectile) {
    projectile_ = projectile;
    engine::ParticleSystem* ps = Particles();
    if (!ps) {
        engine::Log::Warning(
            "ScatterBombEffectHandler: no particle system on '{}'; nothing scatters",
            gameObject()->name());
        return;
    }
    // Subscribed before the system plays, so an early collision is not missed.
    collisionSubscription_ = ps->OnParticleCollision.Subscribe(
        [this](engine::ParticleSystem*, const engine::ParticleCollisionEvent&) {
            ParticleCollided();
        });
    ps->Play(true);
}

void ScatterBombEffectHandler::ParticleCollided() {
    // Other particles land during the delay; without this check each landing would schedule
    // another Kill.
    if (killScheduled_) return;
    killScheduled_ = true;
    killCall_ = engine::Tweens::DelayedCall(
        kKillDelay,
        [ref = engine::Ref<ScatterBombEffectHandler>(this)] {
            if (ScatterBombEffectHandler* h = ref.Get()) h->Kill();
        },
        true);
}

void ScatterBombEffectHandler::Kill() {
    if (killed_) return;
    // Set before the event is raised, so a listener that calls Kill again returns at once.
    killed_ = true;
    collisionSubscription_.Reset();
    engine::ParticleSystem* ps = Particles();
    if (OnParticleKilled.SubscriberCount() > 0) {
        const int capacity = ps ? std::max(ps->main.maxParticles, 0) : 0;
        positions_.assign(static_cast<std::size_t>(capacity), glm::vec3(0.0f));
        // Positions have to be read before the stop below, which clears the particles.
        if (ps && capacity > 0) ps->GetParticleWorldPositions(positions_.data(), capacity);
        OnParticleKilled(this, positions_, projectile_.Get());
    }
    if (ps) ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    OnParticleKilled.Clear();
    engine::Destroy(gameObject());
}

void ScatterBombEffectHandler::OnDestroy() {
    // Covers an object destroyed by other means during the delay: the pending call is cancelled.
    killCall_.Kill();
    collisionSubscription_.Reset();
    OnParticleKilled.Clear();
}

}  // namespace game
