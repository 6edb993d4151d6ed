#pragma once
// The device side of haptics: the app's rumble backend, or a recorder in headless runs.

#include "engine/platform/HapticPreset.h"

namespace engine {

/// Turns a preset into a vibration on some device.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    /// Plays one preset (never None; the service filters it).
    virtual void Play(HapticPreset preset) = 0;
};

}  // namespace engine
