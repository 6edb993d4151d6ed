/*
 * Plays whichever particle references still resolve; YearItem::Kill calls both methods when the
 * block breaks, explosion first.
 */
#include "game/elements/YearItemAnimationCallbacks.h"

#include "engine/render/ParticleSystem.h"

namespace game {

void YearItemAnimationCallbacks::PlayExplosion() {
    for (auto& p : explosionParticles)
        if (engine::ParticleSystem* particles = p.Get()) particles->PlayDetached();
}

void YearItemAnimationCallbacks::PlayBreak() {
    if (engine::ParticleSystem* particles = breakParticle.Get()) particles->PlayDetached();
}

}  // namespace game
