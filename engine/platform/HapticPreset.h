#pragma once
// The vibration patterns a phone's haptics engine offers by name.

#include <optional>
#include <string_view>

namespace engine {

/// A preset vibration pattern. None (-1) means "no haptic" in assets and plays nothing.
enum class HapticPreset {
    None = -1,
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
};

/// Name of a preset as written in assets ("LightImpact"); "None" for None, "?" when unknown.
const char* HapticPresetName(HapticPreset preset);
/// The preset with this name (exact spelling, "None" included), or nothing when unknown.
std::optional<HapticPreset> HapticPresetFromName(std::string_view name);
/// The preset with this number (-1 .. 8), or nothing when out of range.
std::optional<HapticPreset> HapticPresetFromInt(int value);

}  // namespace engine
