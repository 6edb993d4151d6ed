/*
 * Converts haptic presets to and from their names and numbers. The switch is the one source of the
 * spellings: lookup by name compares against its results, so both directions agree.
 */
#include "engine/platform/HapticPreset.h"

#include <array>

namespace engine {
namespace {
// Searched by HapticPresetFromName: a preset left out of this table would have a name but could
// not be found by it.
constexpr std::array<HapticPreset, 10> kPresets = {
    HapticPreset::None,         HapticPreset::Selection,   HapticPreset::Success,
    HapticPreset::Warning,      HapticPreset::Failure,     HapticPreset::LightImpact,
    HapticPreset::MediumImpact, HapticPreset::HeavyImpact, HapticPreset::RigidImpact,
    HapticPreset::SoftImpact};
}

const char* HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::None:
            return "None";
        case HapticPreset::Selection:
            return "Selection";
        case HapticPreset::Success:
            return "Success";
        case HapticPreset::Warning:
            return "Warning";
        case HapticPreset::Failure:
            return "Failure";
        case HapticPreset::LightImpact:
            return "LightImpact";
        case HapticPreset::MediumImpact:
            return "MediumImpact";
        case HapticPreset::HeavyImpact:
            return "HeavyImpact";
        case HapticPreset::RigidImpact:
            return "RigidImpact";
        case HapticPreset::SoftImpact:
            return "SoftImpact";
    }
    // Reached only by a number cast to the enum that matches no enumerator, such as 42.
    return "?";
}

std::optional<HapticPreset> HapticPresetFromName(std::string_view name) {
    for (HapticPreset p : kPresets)
        if (name == HapticPresetName(p)) return p;
    return std::nullopt;
}

std::optional<HapticPreset> HapticPresetFromInt(int value) {
    // Two bounds are enough because the enumerators run from -1 to 8 without gaps: 8 is
    // SoftImpact, 9 gives nothing.
    if (value < static_cast<int>(HapticPreset::None) ||
        value > static_cast<int>(HapticPreset::SoftImpact))
        return std::nullopt;
    return static_cast<HapticPreset>(value);
}

}  // namespace engine
