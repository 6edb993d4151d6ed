#pragma once
// Plays a sound and a haptic together, for feedback that wants both at once.

#include "engine/platform/HapticPreset.h"
#include "engine/scene/Singleton.h"
#include "game/presentation/SoundID.h"

namespace game {

/// The feedback singleton; it holds no state of its own.
class FeelingsManager final : public engine::Singleton<FeelingsManager> {
public:
    /// Plays the sound (pitch 1, no loop), then the haptic, both with the same dominate flag.
    void Reaction(SoundID soundID, engine::HapticPreset preset, bool dominate);
};

}  // namespace game
