/*
 * Converts waveforms to and from their asset names and describes a sound recipe's fields to a
 * visitor. One name table serves both conversions and the visitor's list of choices.
 */
#include "engine/audio/SynthRecipe.h"

#include "engine/core/FieldVisitor.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// The order must match the Waveform enum, since positions here are cast to and from its values.
constexpr std::array<const char*, 5> kNames = {"Sine", "Square", "Triangle", "Saw", "Noise"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so a plain char must be made
        // unsigned first.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

const char* WaveformName(Waveform waveform) {
    // A negative value becomes a huge index here, so the bound check below covers it too.
    const auto i = static_cast<std::size_t>(waveform);
    return i < kNames.size() ? kNames[i] : "?";
}

std::span<const char* const> WaveformNames() {
    return kNames;
}

std::optional<Waveform> WaveformFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoringCase(name, kNames[i])) return static_cast<Waveform>(i);
    return std::nullopt;
}

void SynthRecipe::VisitFields(FieldVisitor& v) {
    v.Enum("waveform", waveform, WaveformNames());
    // Only the lower limit is given here; the upper one depends on the sample rate and is checked
    // by AudioSynth::CheckRecipe.
    v.Field("startFrequency", startFrequency, kNonNegative);
    v.Field("endFrequency", endFrequency, kNonNegative);
    v.Field("noiseMix", noiseMix, kFraction);
    v.Field("attack", attack, kNonNegative);
    v.Field("decay", decay, kNonNegative);
    v.Field("sustainLevel", sustainLevel, kFraction);
    v.Field("release", release, kNonNegative);
    v.Field("duration", duration, FieldRange{0, 30, true});
    v.Field("volume", volume, kFraction);
    v.Field("seed", seed);
}

}  // namespace engine
