#pragma once
// One playing point of sound: a clip with volume, pitch and loop, plus fire-and-forget
// one-shots. A source is heard once it is attached to a mixer.

#include "engine/audio/AudioClip.h"

#include <vector>

namespace engine {

class AudioMixer;

/// Plays a clip (and any number of one-shots) through the mixer it is attached to. Playback
/// position advances only as the mixer mixes, so timing follows the audio device's clock.
/// Attach and detach are automatic: a source leaves its mixer when destroyed, and a mixer
/// that goes first leaves its sources detached (silent, never advancing).
class AudioSource {
public:
    /// Highest pitch factor accepted; higher values are clamped to it.
    static constexpr float kMaxPitch = 3.0f;

    /// A stopped source without a clip, attached to `mixer` when given.
    explicit AudioSource(AudioMixer* mixer = nullptr);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    /// Moves the source to another mixer (nullptr detaches it). Playback state is kept.
    void SetMixer(AudioMixer* mixer);
    /// The mixer this source plays through, or nullptr.
    AudioMixer* Mixer() const { return mixer_; }

    /// The clip Play starts; nullptr when none.
    const AudioClipPtr& Clip() const { return clip_; }
    /// Sets the clip Play starts. A different clip stops the clip that is playing.
    void SetClip(AudioClipPtr clip);

    /// Gain of this source, 0..1.
    float Volume() const { return volume_; }
    /// Sets the gain, clamped to 0..1 (NaN is refused with a warning).
    void SetVolume(float volume);
    /// Playback speed factor (1 = normal); also scales the pitch, as a tape would.
    float Pitch() const { return pitch_; }
    /// Sets the speed factor, clamped to 0..kMaxPitch; 0 holds playback still. NaN is refused.
    void SetPitch(float pitch);
    /// True when the clip started by Play repeats.
    bool Loop() const { return loop_; }
    /// Sets whether the clip started by Play repeats (takes effect at once).
    void SetLoop(bool loop) { loop_ = loop; }

    /// Starts the clip: from the beginning when already playing, else from Time(). Without a
    /// clip it logs a warning and does nothing.
    void Play();
    /// Plays `clip` once on top of whatever this source plays, at Volume() × volumeScale and
    /// the current pitch. Stop ends it too. A null clip logs a warning.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    /// Stops the clip and every one-shot, and rewinds to 0.
    void Stop();
    /// True while the clip or any one-shot is still sounding.
    bool IsPlaying() const { return playing_ || !oneShots_.empty(); }

    /// Position of the clip started by Play, in seconds of the clip.
    float Time() const;
    /// Moves the clip's position, in seconds (clamped into the clip). Play started later
    /// begins here.
    void SetTime(float seconds);

private:
    friend class AudioMixer;

    struct Voice {
        AudioClipPtr clip;
        double position = 0.0;  // in clip samples
        float volumeScale = 1.0f;
    };

    /// Adds this source's voices into `out` (interleaved stereo) and advances them. Called by
    /// the mixer only.
    void MixInto(float* out, int frames, int outputRate, float gain);
    /// Advances this source's voices by `frames` output frames without rendering them. Called
    /// by the mixer only.
    void SkipFrames(int frames, int outputRate);
    /// Moves one voice on by `frames` output frames; false when it reached its end.
    bool SkipVoice(Voice& voice, bool loop, int frames, int outputRate) const;
    /// Renders one voice; false when it reached its end.
    bool RenderVoice(Voice& voice, bool loop, float* out, int frames, int outputRate, float gain);

    AudioMixer* mixer_ = nullptr;
    AudioClipPtr clip_;
    Voice main_;
    std::vector<Voice> oneShots_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playing_ = false;
};

}  // namespace engine
