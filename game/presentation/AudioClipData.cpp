/*
 * Describes one sound: its fields are exposed to visitors, can be overridden from remote config
 * under the sound's name, and supply the recipe from which the playable clip is synthesised.
 */
#include "game/presentation/AudioClipData.h"

#include "engine/audio/AudioSynth.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigApplier.h"

#include <array>

namespace game {
namespace {

// Haptic presets by name, shifted by one so that None (-1) sits at index 0 as field visitors
// expect enumerations to start at 0.
constexpr std::array<const char*, 10> kHapticNames = {
    "None",        "Selection",    "Success",     "Warning",     "Failure",
    "LightImpact", "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact",
};

}  // namespace

void AudioClipData::VisitFields(engine::FieldVisitor& v) {
    v.Field("Enabled", Enabled, engine::kNamePrefix);
    v.Enum("SoundID", SoundID, SoundIDNames());
    v.Nested("AudioClip", AudioClipRecipe);
    // The preset makes a round trip through a shifted index: None (-1) is visited as 0 and preset
    // 0 as 1. Whatever the visitor leaves is shifted back, and a number that matches no preset
    // becomes None.
    int haptic = static_cast<int>(hapticPreset) + 1;
    v.EnumField("hapticPreset", haptic, kHapticNames);
    hapticPreset = engine::HapticPresetFromInt(haptic - 1).value_or(engine::HapticPreset::None);
    v.Field("Volume", Volume, engine::kFraction, engine::kNamePrefix);
    v.Field("EnableRandomPitch", EnableRandomPitch);
}

void AudioClipData::ApplyRemoteConfig(const engine::RemoteConfigStore& store) {
    engine::RemoteConfigApplier::Apply(*this, store, /*autoRemoteConfig=*/true,
                                       SoundIDName(SoundID));
}

bool AudioClipData::BuildClip(const engine::AudioSynth& synth) {
    // An existing clip is kept, so changing the recipe afterwards has no effect here while
    // AudioClip is set.
    if (AudioClip) return true;
    AudioClip = synth.Make(SoundIDName(SoundID), AudioClipRecipe);
    return AudioClip != nullptr;
}

}  // namespace game
