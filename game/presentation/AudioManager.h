#pragma once
// Plays the game's sounds by SoundID: looks up the clip entry, applies the player's sound
// setting and the per-sound repeat guard, picks a random pitch when the entry asks for one,
// and plays the clip on a pooled source. An entry's haptic fires with every request.

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/scene/Singleton.h"
#include "game/presentation/AudioSourceManager.h"
#include "game/presentation/SoundID.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
class AudioSource;
class Random;
class RemoteConfigStore;
}  // namespace engine

namespace game {

class AudioConfigs;
struct AudioClipData;

/// The audio singleton. Lives for the whole run.
class AudioManager final : public engine::Singleton<AudioManager> {
public:
    /// Key of the player's sound setting in the key-value store (1 on, anything else off).
    static constexpr const char* kIsSoundEnabledKey = "IsSoundEnabled";
    /// Key of the player's music setting (1 on, anything else off). Music needs sound on too.
    static constexpr const char* kIsMusicEnabledKey = "IsMusicEnabled";

    /// The audio configuration played from (shared with whoever loaded it).
    std::shared_ptr<AudioConfigs> audioConfigs;
    /// Template of one source object; empty: a plain object with an AudioSourceManager.
    std::string audioSourceManagerPrefab;
    /// Refuse giving a source back to the pool twice.
    bool collectionCheck = true;
    /// Idle sources the pool reserves room for.
    int defaultCapacity = 10;
    /// Most idle sources kept; one released beyond this is destroyed.
    int maxCapacity = 20;

    AudioManager();
    ~AudioManager() override;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True once ApplyRemoteConfigs has run.
    bool IsRemoteConfigApplied() const { return isRemoteConfigApplied_; }
    /// The source used by the latest sound, or nullptr.
    AudioSourceManager* currentAudioSourceManager() const {
        return currentAudioSourceManager_.Get();
    }

    /// Indexes the clip entries by SoundID (a second entry for one ID is refused with an error),
    /// synthesises their clips and creates the source pool. Runs once; later calls do nothing.
    void Initialize();
    /// Applies remote overrides from the world's remote configuration store to the audio
    /// configuration, once per run.
    void ApplyRemoteConfigs();
    /// Same with an explicit store.
    void ApplyRemoteConfigs(const engine::RemoteConfigStore& store);

    /// Plays a sound on the instance (see PlaySoundInternal). Callers pass pitch 1 and no loop.
    /// A dominating request skips the repeat guard; every game sound dominates except the
    /// layered-gate break, whose rapid repeats are meant to merge, so true is the default.
    static void PlaySound(SoundID soundID, bool dominate = true, float pitch = 1.0f,
                          bool isLoop = false);
    /// Releases the first source under the manager that plays this sound; nothing when none does.
    static void StopSound(SoundID soundID);

    /// The player's sound setting, read from the key-value store on every call (default on).
    bool IsSoundEnabled() const;
    /// Stores the sound setting (1 or 0).
    void SetIsSoundEnabled(bool enabled);

    /// The player's music setting, read from the key-value store (default on).
    bool IsMusicEnabled() const;
    /// Stores the music setting (1 or 0) and starts or stops the music to match.
    void SetIsMusicEnabled(bool enabled);
    /// True while the background music loop plays (music and sound both on).
    bool IsMusicPlaying() const;
    /// The background music loop made at Initialize, or nullptr (no recipe, or a bad one).
    const engine::AudioClipPtr& MusicClip() const { return musicClip_; }
    /// Starts or stops the music to match both settings; also runs twice a second by itself,
    /// so a setting written elsewhere (a save reset) is followed.
    void RefreshMusic();

    /// Random source of pitches (nullptr: the process-wide generator).
    void SetRandom(engine::Random* random) { random_ = random; }

    /// The entry indexed for a sound, or nullptr (before Initialize, or no entry).
    const AudioClipData* GetClipData(SoundID soundID) const;
    /// Sources created by the pool and not destroyed (busy and idle).
    int SourceCount() const;
    /// Sources idle in the pool.
    int IdleSourceCount() const;

    void OnDestroy() override;

protected:
    /// Follows the settings with the music.
    void Update() override;

private:
    void PlaySoundInternal(SoundID soundID, bool dominate, float pitch, bool isLoop);
    void StopSoundInternal(SoundID soundID);
    AudioSourceManager* CreateSource();

    std::shared_ptr<AudioSourceManager::Pool> _pool;
    // Entries of the configuration that Initialize indexed; held so the pointers stay valid
    // even if someone swaps audioConfigs afterwards.
    std::shared_ptr<AudioConfigs> indexedConfigs_;
    std::unordered_map<SoundID, AudioClipData*> idAssetPairs;
    engine::Ref<AudioSourceManager> currentAudioSourceManager_;
    engine::Random* random_ = nullptr;
    std::unique_ptr<engine::AudioSource> musicSource_;
    engine::AudioClipPtr musicClip_;
    float musicCheckCountdown_ = 0.0f;
    bool isInitialized_ = false;
    bool isRemoteConfigApplied_ = false;
    bool warnedNotInitialized_ = false;
    unsigned warnedMissing_ = 0;  // one bit per SoundID already reported as missing
};

}  // namespace game
