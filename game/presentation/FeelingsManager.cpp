/*
 * Forwards one request to the audio and haptic managers in turn, without checking whether either
 * of them played.
 */
#include "game/presentation/FeelingsManager.h"

#include "game/presentation/AudioManager.h"
#include "game/presentation/HapticManager.h"

namespace game {

void FeelingsManager::Reaction(SoundID soundID, engine::HapticPreset preset, bool dominate) {
    AudioManager::PlaySound(soundID, dominate, 1.0f, false);
    HapticManager::DoHaptic(preset, dominate);
}

}  // namespace game
