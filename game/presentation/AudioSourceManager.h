#pragma once
// One pooled audio source object: the engine source it plays on, the pool it goes back to and
// the sound it is playing.

#include "engine/audio/AudioClip.h"
#include "engine/core/ObjectPool.h"
#include "engine/scene/Component.h"
#include "game/presentation/SoundID.h"

#include <memory>

namespace engine {
class AudioSource;
}

namespace game {

/// Component on each source object of the audio manager's pool.
class AudioSourceManager final : public engine::Component {
public:
    /// The pool this source is taken from.
    using Pool = engine::ObjectPool<AudioSourceManager>;

    AudioSourceManager();
    ~AudioSourceManager() override;

    /// The engine source, attached to the world's mixer when the world has an AudioSystem.
    engine::AudioSource& audioSource() const { return *audioSource_; }
    /// The pool Release returns this source to; expired once the audio manager is gone.
    std::weak_ptr<Pool> AssignedPool;
    /// The sound playing, or None while idle.
    SoundID currentSoundID() const { return currentSoundID_; }

    /// Sets up the source and starts the clip. A sound that does not loop gives its source back
    /// to the pool after twice the clip's length of real time (so that a paused game does not
    /// hold it), measured from this call.
    void Play(SoundID soundID, const engine::AudioClipPtr& clip, float volume, float pitch,
              bool isLoop);
    /// Marks the source idle (None), stops it and returns it to the pool; without a pool the
    /// object is just deactivated.
    void Release();
    /// Seconds of real time until a non-looping sound releases its source; negative when no
    /// release is pending.
    float ReleaseCountdown() const { return releaseCountdown_; }

    void Awake() override;
    void Update() override;

private:
    std::unique_ptr<engine::AudioSource> audioSource_;
    SoundID currentSoundID_ = SoundID::None;
    float releaseCountdown_ = -1.0f;
};

}  // namespace game
