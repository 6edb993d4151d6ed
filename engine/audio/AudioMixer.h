#pragma once
// Sums every attached source into one interleaved stereo stream for an audio device.

#include <cstdint>
#include <vector>

namespace engine {

class AudioSource;

/// Mixes the voices of its attached sources into interleaved stereo float frames, resampling
/// each clip to the output rate (which also applies pitch), and guards against clipping.
/// Runs on the main thread like the rest of the game: a device pulls frames with Mix, it never
/// calls in from an audio thread.
class AudioMixer {
public:
    /// Output channels (left, right).
    static constexpr int kChannels = 2;

    /// A mixer producing `sampleRate` frames per second (below 1: the default 44100).
    explicit AudioMixer(int sampleRate = 44100);
    /// Detaches every source still attached.
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// Output frames per second.
    int SampleRate() const { return sampleRate_; }

    /// Writes `frames` stereo frames (2 × frames floats, each in -1..1) into `out`, replacing
    /// its contents, and advances every voice by that much time.
    void Mix(float* out, int frames);
    /// Advances every voice by `frames` frames without producing samples: sources end, loop
    /// and report IsPlaying exactly as Mix would leave them, for outputs nobody listens to.
    void Skip(int frames);

    /// Overall gain applied after the sources, 0..1.
    float MasterVolume() const { return masterVolume_; }
    /// Sets the overall gain, clamped to 0..1 (NaN is refused with a warning).
    void SetMasterVolume(float volume);
    /// True when the output is silenced.
    bool IsMuted() const { return muted_; }
    /// Silences the output; voices keep advancing, so a sound heard after unmuting is where it
    /// would have been.
    void SetMute(bool muted) { muted_ = muted; }

    /// Number of attached sources.
    int SourceCount() const { return static_cast<int>(sources_.size()); }
    /// Number of attached sources that are playing.
    int PlayingSourceCount() const;
    /// Frames mixed since construction: the clock of everything played through this mixer.
    std::int64_t FramesMixed() const { return framesMixed_; }

private:
    friend class AudioSource;
    void Attach(AudioSource* source);
    void Detach(AudioSource* source);

    std::vector<AudioSource*> sources_;
    int sampleRate_;
    float masterVolume_ = 1.0f;
    bool muted_ = false;
    std::int64_t framesMixed_ = 0;
};

}  // namespace engine
