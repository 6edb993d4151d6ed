#pragma once
// Plays the haptics library's presets under the player's vibration setting and one global
// repeat guard.

#include "engine/platform/HapticPreset.h"
#include "engine/scene/Singleton.h"

#include <limits>

namespace game {

/// The haptics singleton. Lives for the whole run.
class HapticManager final : public engine::Singleton<HapticManager> {
public:
    /// Key of the player's vibration setting in the key-value store (1 on, anything else off).
    static constexpr const char* kIsVibrationEnabledKey = "IsVibrationEnabled";

    /// Least game time between two haptics unless the request dominates, seconds.
    float minHapticInterval = 0.0f;

    /// Plays the preset on the instance unless vibration is off, or the request does not
    /// dominate and the last haptic was less than minHapticInterval ago. None plays nothing.
    static void DoHaptic(engine::HapticPreset preset, bool dominate = false);

    /// The player's vibration setting, read from the key-value store on every call (default on).
    bool IsVibrationEnabled() const;
    /// When the setting changes: stores it and switches the haptics service's output with it.
    void SetIsVibrationEnabled(bool enabled);

    /// Game time of the last haptic played, seconds (far in the past before the first).
    float lastHapticTime() const { return _lastHapticTime; }

protected:
    /// Brings the haptics service's global switch in line with the saved setting.
    void SingletonAwake() override;

private:
    void DoHapticInternal(engine::HapticPreset preset, bool dominate);

    float _lastHapticTime = -std::numeric_limits<float>::max();
};

}  // namespace game
