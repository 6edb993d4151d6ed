/*
 * Plays one main clip plus overlapping one-shots, each a Voice with its own fractional position
 * counted in clip samples. The attached mixer drives it through MixInto, which adds sound to the
 * shared buffer, or SkipFrames, which only moves time. Both use the same step, so voices end and
 * wrap alike, and both drop one-shots that finish. Volume and pitch belong to the source and
 * affect every voice from the next call on.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSource::AudioSource(AudioMixer* mixer) {
    SetMixer(mixer);
}

AudioSource::~AudioSource() {
    SetMixer(nullptr);
}

void AudioSource::SetMixer(AudioMixer* mixer) {
    if (mixer == mixer_) return;
    // The mixer keeps raw pointers, so the source must leave the old one before joining the next;
    // the destructor relies on this by passing null.
    if (mixer_) mixer_->Detach(this);
    mixer_ = mixer;
    if (mixer_) mixer_->Attach(this);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = false;
    main_ = Voice{};
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume)) {
        Log::Warning("AudioSource: volume NaN refused; keeping {}", volume_);
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    if (std::isnan(pitch)) {
        Log::Warning("AudioSource: pitch NaN refused; keeping {}", pitch_);
        return;
    }
    pitch_ = std::clamp(pitch, 0.0f, kMaxPitch);
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("AudioSource: Play without a clip");
        return;
    }
    // A source that is already playing restarts, while a stopped one keeps the position left by
    // SetTime: SetTime(2) and then Play starts two seconds in.
    if (playing_ || main_.clip != clip_) main_.position = 0.0;
    main_.clip = clip_;
    main_.volumeScale = 1.0f;
    // An empty clip has nothing to sound; it ends at once rather than "playing" forever.
    playing_ = clip_->SampleCount() > 0;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource: PlayOneShot without a clip");
        return;
    }
    // The negated comparison also catches NaN, which fails every ordering test; isfinite is left
    // to catch infinity.
    if (!(volumeScale >= 0.0f) || !std::isfinite(volumeScale)) {
        Log::Warning("AudioSource: one-shot '{}' volume scale {} refused", clip->Name(),
                     volumeScale);
        return;
    }
    if (clip->SampleCount() == 0) return;
    oneShots_.push_back(Voice{std::move(clip), 0.0, volumeScale});
}

void AudioSource::Stop() {
    playing_ = false;
    main_.position = 0.0;
    oneShots_.clear();
}

float AudioSource::Time() const {
    if (!clip_ || main_.clip != clip_) return 0.0f;
    return static_cast<float>(main_.position / clip_->SampleRate());
}

void AudioSource::SetTime(float seconds) {
    if (!clip_) return;
    if (std::isnan(seconds)) {
        Log::Warning("AudioSource: time NaN refused for clip '{}'", clip_->Name());
        return;
    }
    main_.clip = clip_;
    // Stopping at the last sample keeps the position below the length, as RenderVoice needs for
    // its first read: a clip of 100 samples clamps to 99.
    const double last = std::max(0, clip_->SampleCount() - 1);
    main_.position = std::clamp(static_cast<double>(seconds) * clip_->SampleRate(), 0.0, last);
}

void AudioSource::MixInto(float* out, int frames, int outputRate, float gain) {
    const float sourceGain = gain * volume_;
    if (playing_ && !RenderVoice(main_, loop_, out, frames, outputRate, sourceGain)) {
        playing_ = false;
        main_.position = 0.0;
    }
    // Testing a one-shot also renders it, so each one sounds for this block and is erased in the
    // same pass if it ended.
    std::erase_if(oneShots_, [&](Voice& v) {
        return !RenderVoice(v, false, out, frames, outputRate, sourceGain * v.volumeScale);
    });
}

void AudioSource::SkipFrames(int frames, int outputRate) {
    if (playing_ && !SkipVoice(main_, loop_, frames, outputRate)) {
        playing_ = false;
        main_.position = 0.0;
    }
    std::erase_if(oneShots_, [&](Voice& v) { return !SkipVoice(v, false, frames, outputRate); });
}

bool AudioSource::SkipVoice(Voice& voice, bool loop, int frames, int outputRate) const {
    // The length alone: skipping never renders a deferred clip.
    const double length = static_cast<double>(voice.clip->SampleCount());
    // At pitch 2, a 22050 Hz clip on a 44100 Hz output moves 2 * 22050 / 44100 = 1 sample per
    // frame. Pitch 0 gives a step of 0, so the voice holds its place and does not end.
    const double step = static_cast<double>(pitch_) * voice.clip->SampleRate() / outputRate;
    const double position = voice.position + step * frames;
    if (position < length) {
        voice.position = position;
        return true;
    }
    if (!loop || length <= 0.0) {
        voice.position = 0.0;
        return false;
    }
    // One skip may cover several loops: position 250 in a clip of 100 samples lands on 50.
    voice.position = std::fmod(position, length);
    return true;
}

bool AudioSource::RenderVoice(Voice& voice, bool loop, float* out, int frames, int outputRate,
                              float gain) {
    // Reading the samples here is what makes a deferred clip render, on the first block that mixes
    // it.
    const std::vector<float>& data = voice.clip->Samples();
    const int count = static_cast<int>(data.size());
    const double length = count;
    // One step is how far the clip moves per output frame: resampling and pitch in one factor.
    const double step = static_cast<double>(pitch_) * voice.clip->SampleRate() / outputRate;
    double position = voice.position;
    const float* samples = data.data();
    for (int f = 0; f < frames; ++f) {
        const int i = static_cast<int>(position);
        // Linear interpolation between neighbours: position 2.25 gives sample 2 plus a quarter of
        // the way to sample 3.
        const float frac = static_cast<float>(position - i);
        const float s0 = samples[i];
        // Past the last sample a looping clip continues into its start; a one-time clip into
        // silence, so its end does not click.
        const float s1 = i + 1 < count ? samples[i + 1] : (loop ? samples[0] : 0.0f);
        const float v = (s0 + (s1 - s0) * frac) * gain;
        out[2 * f] += v;
        out[2 * f + 1] += v;
        position += step;
        if (position < length) continue;
        if (!loop) {
            voice.position = 0.0;
            return false;
        }
        // The overshoot is kept rather than reset to 0, so loops stay in time: 101.5 in a clip of
        // 100 continues at 1.5.
        position = std::fmod(position, length);
    }
    voice.position = position;
    return true;
}

}  // namespace engine
