/*
 * Stops the live switchable effects with their children; expired references are skipped, always-on
 * effects untouched.
 */
#include "game/player/BombVisualHandler.h"

#include "engine/render/ParticleSystem.h"

namespace game {

void BombVisualHandler::StopSwitchableParticles() {
    for (auto& p : switchableParticles)
        if (engine::ParticleSystem* ps = p.Get()) ps->Stop(true);
}

}  // namespace game
