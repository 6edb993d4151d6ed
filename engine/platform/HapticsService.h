#pragma once
// Plays haptic presets through a backend, under one global on/off switch.

#include "engine/platform/HapticPreset.h"
#include "engine/platform/HapticsBackend.h"

#include <memory>

namespace engine {

/// Front end of the haptics library: a global switch (the player's vibration setting drives
/// it) and Play(preset). Rate limits and settings storage belong to the game.
class HapticsService {
public:
    /// A service playing into a HeadlessHapticsBackend until SetBackend is called.
    HapticsService();
    /// A service playing into `backend` (nullptr: a HeadlessHapticsBackend).
    explicit HapticsService(std::unique_ptr<HapticsBackend> backend);
    ~HapticsService();

    /// Replaces the backend (nullptr: a HeadlessHapticsBackend).
    void SetBackend(std::unique_ptr<HapticsBackend> backend);
    /// The backend presets go to; never null.
    HapticsBackend& Backend() const { return *backend_; }

    /// True when presets reach the backend.
    bool HapticsEnabled() const { return enabled_; }
    /// Switches all haptic output on or off.
    void SetHapticsEnabled(bool enabled) { enabled_ = enabled; }

    /// Plays the preset; false when output is off, the preset is None, or it is not a known
    /// preset (logged as a warning).
    bool Play(HapticPreset preset);

private:
    std::unique_ptr<HapticsBackend> backend_;
    bool enabled_ = true;
};

}  // namespace engine
