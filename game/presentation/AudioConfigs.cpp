/*
 * Reads the audio tuning values from JSON, lets remote values override them, repairs them, and
 * answers entry lookups and random pitch draws. Both loaders copy the caller's configuration, read
 * the JSON over the copy, validate it and move it back, so a failed load changes nothing. A
 * successful load replaces the entry array, so pointers obtained from Find earlier must not be
 * used after it.
 */
#include "game/presentation/AudioConfigs.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/RemoteConfigApplier.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

void AudioConfigs::VisitFields(engine::FieldVisitor& v) {
    v.Objects("AudioClipDatas", AudioClipDatas);
    v.Field("GlobalVolume", GlobalVolume, engine::kFraction);
    v.Field("RandomPitchRange", RandomPitchRange);
    v.Field("MinSoundInterval", MinSoundInterval, engine::kNonNegative);
    v.Nested("Music", Music);
}

// Nothing is checked here: remote values can reverse the pitch range, so Validate has to run
// afterwards, as AudioManager::ApplyRemoteConfigs does.
void AudioConfigs::ApplyRemoteConfig(const engine::RemoteConfigStore& store) {
    for (AudioClipData& data : AudioClipDatas) data.ApplyRemoteConfig(store);
    engine::RemoteConfigApplier::Apply(*this, store, /*autoRemoteConfig=*/true);
}

float AudioConfigs::GetPitchValueRandomized(engine::Random& random) const {
    return random.Range(RandomPitchRange.x, RandomPitchRange.y);
}

float AudioConfigs::GetPitchValueRandomized() const {
    return GetPitchValueRandomized(engine::Random::Global());
}

// Scans in array order, so the first of two entries for one sound wins, the same choice
// AudioManager::Initialize makes.
const AudioClipData* AudioConfigs::Find(SoundID id) const {
    for (const AudioClipData& data : AudioClipDatas)
        if (data.SoundID == id) return &data;
    return nullptr;
}

bool AudioConfigs::LoadFromFile(const std::string& path, AudioConfigs& configs,
                             std::string* errorOut) {
    // A scratch copy, so a bad file cannot leave the asset half overwritten.
    AudioConfigs loaded = configs;
    std::string error;
    if (!engine::JsonFieldReader::Load(path, loaded, error)) {
        if (errorOut) {
            *errorOut = error;
            return false;
        }
        engine::Log::Error("Audio configuration not loaded, keeping the current values: {}", error);
        return false;
    }
    loaded.Validate(path);
    configs = std::move(loaded);
    return true;
}

bool AudioConfigs::LoadFromText(const std::string& text, const std::string& sourceName,
                                AudioConfigs& configs) {
    AudioConfigs loaded = configs;
    std::string error;
    if (!engine::JsonFieldReader::LoadText(
            text, sourceName, [&](engine::FieldVisitor& v) { loaded.VisitFields(v); }, error)) {
        engine::Log::Error("Audio configuration not loaded, keeping the current values: {}", error);
        return false;
    }
    loaded.Validate(sourceName);
    configs = std::move(loaded);
    return true;
}

// Entries without a sound are reported but stay in the array; AudioManager::Initialize skips them
// when it builds its index.
void AudioConfigs::Validate(const std::string& sourceName) {
    for (std::size_t i = 0; i < AudioClipDatas.size(); ++i) {
        AudioClipData& data = AudioClipDatas[i];
        if (data.SoundID == SoundID::None)
            engine::Log::Warning(
                "{}: $.AudioClipDatas[{}].SoundID: None is not a sound; the entry "
                "is never played",
                sourceName, i);
    }
    // A range of 1.2 to 0.8 becomes 0.8 to 1.2; equal ends are left alone.
    if (RandomPitchRange.x > RandomPitchRange.y) {
        engine::Log::Warning("{}: $.RandomPitchRange: minimum {} above maximum {}; swapped",
                             sourceName, RandomPitchRange.x, RandomPitchRange.y);
        std::swap(RandomPitchRange.x, RandomPitchRange.y);
    }
}

}  // namespace game
