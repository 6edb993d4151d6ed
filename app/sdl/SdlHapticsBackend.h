#pragma once
// Haptics on the desktop: rumble on a connected game controller, nothing without one.

#include "engine/platform/HapticsBackend.h"

#include <cstdint>

struct _SDL_GameController;
union SDL_Event;

namespace app {

/// Strength and length of one preset's rumble.
struct RumblePattern {
    std::uint16_t lowFrequency = 0;   ///< strength of the low-frequency motor, 0..65535
    std::uint16_t highFrequency = 0;  ///< strength of the high-frequency motor, 0..65535
    std::uint32_t milliseconds = 0;   ///< duration
};

/// Plays presets as controller rumble. Without a controller (or without SDL's controller
/// subsystem) Play does nothing and reports no error: a desktop without a gamepad simply has
/// no haptics, as a phone with vibration switched off.
class SdlHapticsBackend final : public engine::HapticsBackend {
public:
    /// Starts SDL's controller subsystem and opens the first controller present, if any.
    SdlHapticsBackend();
    ~SdlHapticsBackend() override;

    /// Rumbles the open controller with the preset's pattern.
    void Play(engine::HapticPreset preset) override;
    /// Opens a controller plugged in later, or forgets one that was removed.
    void HandleEvent(const SDL_Event& event);
    /// True while a controller is open.
    bool HasController() const { return controller_ != nullptr; }

    /// The rumble of a preset (zero strength for None or unknown values).
    static RumblePattern PatternFor(engine::HapticPreset preset);

private:
    void OpenFirst();

    _SDL_GameController* controller_ = nullptr;
    bool subsystem_ = false;
};

}  // namespace app
