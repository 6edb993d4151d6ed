/*
 * Turns sound requests into clips playing on pooled source objects, and keeps a separate looping
 * source for music in step with the player's settings. Initialize must come first: it indexes the
 * configuration's clip entries, builds their clips and creates the pool; until then requests are
 * dropped with a single warning. A request passes the index, the haptic, the settings and the
 * repeat guard before a source is taken, and a source that does not loop later returns itself to
 * the pool.
 */
#include "game/presentation/AudioManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/MusicSynth.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/RemoteConfigStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/presentation/AudioConfigs.h"
#include "game/presentation/HapticManager.h"

#include <cmath>

namespace game {

AudioManager::AudioManager() {
    SetUpdateEventMask(engine::kUseUpdate);
}
AudioManager::~AudioManager() = default;

void AudioManager::Initialize() {
    if (isInitialized_) return;
    // The empty configuration spares later code its null checks; with no entries, each request
    // ends at the missing-entry branch and fires no haptic either.
    if (!audioConfigs) {
        engine::Log::Error(
            "AudioManager.Initialize: no audio configuration; every sound stays silent");
        audioConfigs = std::make_shared<AudioConfigs>();
    }
    indexedConfigs_ = audioConfigs;

    // Clips are made at the mixer's rate so the mixer does not have to resample them.
    int sampleRate = engine::AudioClip::kDefaultSampleRate;
    if (auto* audio = engine::World::Service<engine::AudioSystem>())
        sampleRate = audio->Mixer().SampleRate();
    const engine::AudioSynth synth(sampleRate);

    idAssetPairs.clear();
    // The index stores addresses of elements in this vector, so entries must not be added or
    // removed while it is in use.
    for (AudioClipData& data : indexedConfigs_->AudioClipDatas) {
        if (data.SoundID == SoundID::None) continue;
        if (idAssetPairs.count(data.SoundID)) {
            engine::Log::Error(
                "AudioManager.Initialize: a second clip entry for {}; the first one is used",
                SoundIDName(data.SoundID));
            continue;
        }
        data.BuildClip(synth);
        idAssetPairs.emplace(data.SoundID, &data);
    }

    AudioSourceManager::Pool::Settings settings;
    settings.create = [this] { return CreateSource(); };
    settings.onGet = [](AudioSourceManager* s) { s->gameObject()->SetActive(true); };
    settings.onRelease = [](AudioSourceManager* s) { s->gameObject()->SetActive(false); };
    settings.onDestroy = [](AudioSourceManager* s) {
        // During teardown the object may already be going away, and then it must not be destroyed
        // a second time.
        if (!s->gameObject()->isBeingDestroyed()) engine::Destroy(s->gameObject());
    };
    settings.collectionCheck = collectionCheck;
    settings.defaultCapacity = defaultCapacity;
    settings.maxSize = maxCapacity;
    _pool = std::make_shared<AudioSourceManager::Pool>(std::move(settings));

    // The music has a source of its own: it loops for the whole run and never goes back to
    // the pool the effects share.
    if (!indexedConfigs_->Music.bassNotes.empty() || !indexedConfigs_->Music.leadNotes.empty() ||
        !indexedConfigs_->Music.kickPattern.empty() || !indexedConfigs_->Music.hatPattern.empty())
        musicClip_ = engine::MusicSynth(sampleRate).Make("Music", indexedConfigs_->Music);
    musicSource_ = std::make_unique<engine::AudioSource>();
    if (auto* audio = engine::World::Service<engine::AudioSystem>())
        musicSource_->SetMixer(&audio->Mixer());

    // Set before RefreshMusic, which treats an uninitialised manager as music not wanted and would
    // leave the loop silent until the next periodic check.
    isInitialized_ = true;
    RefreshMusic();
}

bool AudioManager::IsMusicEnabled() const {
    const auto* store = engine::World::Service<engine::KeyValueStore>();
    return (store ? store->GetInt(kIsMusicEnabledKey, 1) : 1) == 1;
}

void AudioManager::SetIsMusicEnabled(bool enabled) {
    auto* store = engine::World::Service<engine::KeyValueStore>();
    if (!store)
        engine::Log::Error("AudioManager: no key-value store; the music setting is not saved");
    else if (!store->SetInt(kIsMusicEnabledKey, enabled ? 1 : 0))
        engine::Log::Error("AudioManager: the music setting could not be saved");
    // RefreshMusic reads the setting back from the store rather than taking the argument, so the
    // store has to be written first.
    RefreshMusic();
}

bool AudioManager::IsMusicPlaying() const {
    return musicSource_ && musicSource_->IsPlaying();
}

void AudioManager::RefreshMusic() {
    if (!musicSource_) return;
    const bool wanted = isInitialized_ && musicClip_ && IsSoundEnabled() && IsMusicEnabled();
    // Acting only on a difference keeps the periodic call from restarting a loop that already
    // plays.
    if (wanted == musicSource_->IsPlaying()) return;
    if (!wanted) {
        musicSource_->Stop();
        return;
    }
    musicSource_->SetClip(musicClip_);
    musicSource_->SetLoop(true);
    musicSource_->SetVolume(1.0f);  // the recipe's own volume already sets it under the effects
    musicSource_->Play();
}

// The countdown starts at zero, so the first update checks at once and later checks follow about
// 0.5 s apart. Unscaled time keeps the checks going while the game is paused or slowed.
void AudioManager::Update() {
    musicCheckCountdown_ -= engine::Time::UnscaledDeltaTime();
    if (musicCheckCountdown_ > 0.0f) return;
    musicCheckCountdown_ = 0.5f;
    RefreshMusic();
}

// Runs as the pool's create callback. A template that cannot be built falls back to a plain
// object, and one lacking the component gets it added. Objects are parented to the manager because
// StopSoundInternal searches its children.
AudioSourceManager* AudioManager::CreateSource() {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    engine::GameObject* go = nullptr;
    if (!audioSourceManagerPrefab.empty()) {
        go = world->templates().Instantiate(world->scene(), audioSourceManagerPrefab, transform());
        if (!go)
            engine::Log::Error(
                "AudioManager: source template '{}' could not be built; using a plain source",
                audioSourceManagerPrefab);
    }
    if (!go) go = world->scene().CreateGameObject("AudioSourceManager", transform());
    auto* source = go->GetComponent<AudioSourceManager>();
    if (!source) source = go->AddComponent<AudioSourceManager>();
    source->AssignedPool = _pool;
    return source;
}

void AudioManager::ApplyRemoteConfigs() {
    const auto* store = engine::World::Service<engine::RemoteConfigStore>();
    if (!store) {
        engine::Log::Warning(
            "AudioManager.ApplyRemoteConfigs: no remote configuration store; nothing applied");
        return;
    }
    ApplyRemoteConfigs(*store);
}

// The applied flag is set only at the end, so a call made before a configuration exists can be
// repeated later. After Initialize, new volumes and intervals still reach the next sound while
// audioConfigs is the indexed object, but clips already built are not rendered again.
void AudioManager::ApplyRemoteConfigs(const engine::RemoteConfigStore& store) {
    if (isRemoteConfigApplied_) return;
    if (!audioConfigs) {
        engine::Log::Warning(
            "AudioManager.ApplyRemoteConfigs: no audio configuration; nothing applied");
        return;
    }
    audioConfigs->ApplyRemoteConfig(store);
    audioConfigs->Validate("remote configuration");
    isRemoteConfigApplied_ = true;
}

void AudioManager::PlaySound(SoundID soundID, bool dominate, float pitch, bool isLoop) {
    if (AudioManager* m = Instance()) m->PlaySoundInternal(soundID, dominate, pitch, isLoop);
}

void AudioManager::StopSound(SoundID soundID) {
    if (AudioManager* m = Instance()) m->StopSoundInternal(soundID);
}

void AudioManager::PlaySoundInternal(SoundID soundID, bool dominate, float pitch, bool isLoop) {
    if (!isInitialized_) {
        if (!warnedNotInitialized_)
            engine::Log::Warning("AudioManager: {} requested before Initialize; sounds are skipped",
                                 SoundIDName(soundID));
        warnedNotInitialized_ = true;
        return;
    }
    auto it = idAssetPairs.find(soundID);
    if (it == idAssetPairs.end()) {
        // Every sound gameplay plays needs an entry; report each missing one once, not per shot.
        const unsigned bit = 1u << (static_cast<unsigned>(soundID) & 31u);
        if (!(warnedMissing_ & bit))
            engine::Log::Error("AudioManager: no clip entry for {}; the sound is skipped",
                               SoundIDName(soundID));
        warnedMissing_ |= bit;
        return;
    }
    AudioClipData& data = *it->second;

    // The haptic belongs to the request, not to the sound: it fires even when the sound is off
    // or dropped by the repeat guard.
    if (data.hapticPreset != engine::HapticPreset::None)
        HapticManager::DoHaptic(data.hapticPreset, false);

    if (!IsSoundEnabled() || !data.Enabled) return;

    const double now = engine::Time::Current().time;
    // LastPlayTime starts at the lowest float, so the first request passes. With an interval of
    // 0.1 and a start at 5.00, a request at 5.06 is dropped and one at 5.12 plays.
    const double sinceLast = now - static_cast<double>(data.LastPlayTime);
    if (!dominate && sinceLast < static_cast<double>(indexedConfigs_->MinSoundInterval)) return;

    if (!data.AudioClip) return;  // the recipe failed to render; BuildClip logged why
    // Taken only after the checks above, since a source that is never played gets no release
    // countdown and would stay busy.
    AudioSourceManager* source = _pool->Get();
    if (!source) return;
    currentAudioSourceManager_ = source;

    if (data.EnableRandomPitch)
        pitch = random_ ? indexedConfigs_->GetPitchValueRandomized(*random_)
                        : indexedConfigs_->GetPitchValueRandomized();
    source->Play(soundID, data.AudioClip, data.Volume, pitch, isLoop);
    // Recorded only for sounds that start, so dropped requests do not prolong the guard.
    // Dominating requests record it too and can hold back an ordinary one soon after.
    data.LastPlayTime = static_cast<float>(now);
}

void AudioManager::StopSoundInternal(SoundID soundID) {
    // Idle sources carry None, so a search for None would match one already in the pool and
    // release it again.
    if (soundID == SoundID::None) return;
    for (AudioSourceManager* source :
         gameObject()->GetComponentsInChildren<AudioSourceManager>(true)) {
        if (source->currentSoundID() != soundID) continue;
        source->Release();
        return;
    }
}

bool AudioManager::IsSoundEnabled() const {
    const auto* store = engine::World::Service<engine::KeyValueStore>();
    return (store ? store->GetInt(kIsSoundEnabledKey, 1) : 1) == 1;
}

void AudioManager::SetIsSoundEnabled(bool enabled) {
    auto* store = engine::World::Service<engine::KeyValueStore>();
    if (!store) {
        engine::Log::Error("AudioManager: no key-value store; the sound setting is not saved");
        return;
    }
    if (!store->SetInt(kIsSoundEnabledKey, enabled ? 1 : 0))
        engine::Log::Error("AudioManager: the sound setting could not be saved");
    // Only the music reacts at once; effects already playing are not stopped.
    RefreshMusic();
}

const AudioClipData* AudioManager::GetClipData(SoundID soundID) const {
    auto it = idAssetPairs.find(soundID);
    return it == idAssetPairs.end() ? nullptr : it->second;
}

int AudioManager::SourceCount() const {
    return _pool ? _pool->CountAll() : 0;
}
int AudioManager::IdleSourceCount() const {
    return _pool ? _pool->CountInactive() : 0;
}

// The pool is cleared while it still exists; dropping it then expires the links held by busy
// sources, whose Release afterwards only deactivates them. The index is emptied before the
// configuration it points into is let go. With the initialised flag down, later requests are
// refused instead of reaching a missing pool.
void AudioManager::OnDestroy() {
    if (_pool) _pool->Clear();
    _pool.reset();
    musicSource_.reset();  // detaches from the mixer before the mixer may go
    musicClip_.reset();
    idAssetPairs.clear();
    indexedConfigs_.reset();
    isInitialized_ = false;
}

}  // namespace game
