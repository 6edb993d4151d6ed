#pragma once
// The audio tuning asset (assets/configs/audio.json): one clip entry per sound, the random
// pitch range and the repeat guard of sounds.

#include "engine/audio/MusicRecipe.h"
#include "game/presentation/AudioClipData.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
class Random;
class RemoteConfigStore;
}  // namespace engine

namespace game {

/// Audio configuration. Remote overrides change the loaded object in memory only.
class AudioConfigs {
public:
    /// Where the shipped asset lives, relative to the asset folder.
    static constexpr const char* kAssetPath = "configs/audio.json";

    /// Clip entries, at most one per SoundID.
    std::vector<AudioClipData> AudioClipDatas;
    /// Overall volume, 0..1 (kept for the asset and remote keys; the mixer's master volume is
    /// the app's business).
    float GlobalVolume = 1.0f;
    /// Range random pitches are drawn from: x minimum, y maximum (pitch factors, 1 = normal).
    glm::vec2 RandomPitchRange{0.9f, 1.1f};
    /// Least game time between two starts of one sound unless the request dominates, seconds.
    float MinSoundInterval = 0.1f;
    /// Recipe of the background music loop (no steps: no music).
    engine::MusicRecipe Music;

    /// Describes the fields for loading, remote overrides and the debug console.
    void VisitFields(engine::FieldVisitor& v);
    /// Applies remote values to every clip entry in array order (each with its sound's name as
    /// prefix), then to the configuration's own fields.
    void ApplyRemoteConfig(const engine::RemoteConfigStore& store);

    /// A uniform random pitch inside RandomPitchRange, both ends included.
    float GetPitchValueRandomized(engine::Random& random) const;
    /// Same with the process-wide generator.
    float GetPitchValueRandomized() const;

    /// The entry for a sound, or nullptr.
    const AudioClipData* Find(SoundID id) const;

    /// Loads the asset from a JSON file into `configs`, then checks the values (see Validate).
    /// On a read failure logs an error naming the file and the JSON path (or, when
    /// `error` is given, puts that one line there instead of logging it), leaves `configs`
    /// unchanged and returns false.
    static bool LoadFromFile(const std::string& path, AudioConfigs& configs,
                             std::string* error = nullptr);
    /// Same from JSON text; `sourceName` stands for the file in messages.
    static bool LoadFromText(const std::string& text, const std::string& sourceName,
                             AudioConfigs& configs);

    /// Repairs what the field ranges cannot say, with a warning each: a reversed pitch range is
    /// swapped, an entry without a sound is reported. `sourceName` names the asset in the
    /// warnings.
    void Validate(const std::string& sourceName);
};

}  // namespace game
