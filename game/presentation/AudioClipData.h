#pragma once
// One sound of the audio configuration: which SoundID it answers, how its clip is synthesised,
// its volume and pitch options, and an optional haptic that fires with it.

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthRecipe.h"
#include "engine/platform/HapticPreset.h"
#include "game/presentation/SoundID.h"

#include <limits>

namespace engine {
class AudioSynth;
class FieldVisitor;
class RemoteConfigStore;
}  // namespace engine

namespace game {

/// A clip entry. Tuning fields first, in asset order; LastPlayTime is run-time state.
struct AudioClipData {
    /// A disabled sound never plays (its haptic still fires). Remote key: "<SoundID>Enabled".
    bool Enabled = true;
    /// The sound this entry answers.
    game::SoundID SoundID = game::SoundID::None;
    /// How the clip is made; the asset writes it under "AudioClip".
    engine::SynthRecipe AudioClipRecipe;
    /// The clip played: synthesised from AudioClipRecipe by BuildClip, or set by code.
    engine::AudioClipPtr AudioClip;
    /// Haptic fired whenever the sound is requested; None for no haptic.
    engine::HapticPreset hapticPreset = engine::HapticPreset::None;
    /// Source volume, 0..1. Remote key: "<SoundID>Volume".
    float Volume = 1.0f;
    /// Plays at a random pitch from the configuration's range instead of the requested one.
    bool EnableRandomPitch = false;
    /// When this sound last started, seconds of game time.
    float LastPlayTime = -std::numeric_limits<float>::max();

    /// Describes the tuning fields for loading, remote overrides and the debug console.
    void VisitFields(engine::FieldVisitor& v);
    /// Takes remote values with the sound's name as the prefix of the marked fields.
    void ApplyRemoteConfig(const engine::RemoteConfigStore& store);
    /// Synthesises AudioClip from the recipe unless a clip is already set. False (logged) when
    /// the recipe cannot be rendered.
    bool BuildClip(const engine::AudioSynth& synth);
};

}  // namespace game
