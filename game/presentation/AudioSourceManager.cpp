/*
 * Plays one clip at a time on an engine source and gives itself back to the pool when a real-time
 * countdown ends. Play arms the countdown unless the sound loops, Update runs it down, and Release
 * disarms it by making it negative.
 */
#include "game/presentation/AudioSourceManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/AudioSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace game {

AudioSourceManager::AudioSourceManager() : audioSource_(std::make_unique<engine::AudioSource>()) {
    SetUpdateEventMask(engine::kUseUpdate);
}

AudioSourceManager::~AudioSourceManager() = default;

void AudioSourceManager::Awake() {
    // Headless worlds without an AudioSystem keep the source detached: it plays silently and
    // the manager's bookkeeping still works.
    if (auto* audio = engine::World::Service<engine::AudioSystem>())
        audioSource_->SetMixer(&audio->Mixer());
}

void AudioSourceManager::Play(SoundID soundID, const engine::AudioClipPtr& clip, float volume,
                              float pitch, bool isLoop) {
    currentSoundID_ = soundID;
    audioSource_->SetPitch(pitch);
    audioSource_->SetVolume(volume);
    audioSource_->SetClip(clip);
    audioSource_->SetLoop(isLoop);
    audioSource_->Play();
    // Twice the length covers pitches down to 0.5, at which a 0.4 s clip lasts 0.8 s. A null clip
    // gives 0, so the next Update releases the source.
    releaseCountdown_ = isLoop ? -1.0f : 2.0f * (clip ? clip->Length() : 0.0f);
}

void AudioSourceManager::Release() {
    // State is cleared before the pool gets the object, since the pool's callbacks may deactivate
    // or destroy it.
    releaseCountdown_ = -1.0f;
    currentSoundID_ = SoundID::None;
    audioSource_->Stop();
    if (auto pool = AssignedPool.lock()) {
        pool->Release(this);
        return;
    }
    gameObject()->SetActive(false);
}

void AudioSourceManager::Update() {
    if (releaseCountdown_ < 0.0f) return;
    releaseCountdown_ -= engine::Time::UnscaledDeltaTime();
    if (releaseCountdown_ <= 0.0f) Release();
}

}  // namespace game
