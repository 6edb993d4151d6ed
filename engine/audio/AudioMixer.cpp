#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {
    if (sampleRate <= 0)
        Log::Warning("AudioMixer: sample rate {} is not positive; using 44100 Hz", sampleRate);
}

AudioMixer::~AudioMixer() {
    // Sources may outlive the mixer; they must not reach back into it afterwards.
    for (AudioSource* s : sources_) s->mixer_ = nullptr;
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::size_t>(frames) * kChannels, 0.0f);
    // Muting mixes at zero gain rather than skipping, so every voice keeps its time.
    const float gain = muted_ ? 0.0f : masterVolume_;
    for (AudioSource* s : sources_) {
        if (s->IsPlaying()) s->MixInto(out, frames, sampleRate_, gain);
    }
    // Many loud voices can sum past full scale; a hard limit keeps the device from wrapping
    // or distorting unpredictably.
    for (std::size_t i = 0, n = static_cast<std::size_t>(frames) * kChannels; i < n; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    framesMixed_ += frames;
}

void AudioMixer::Skip(int frames) {
    if (frames <= 0) return;
    for (AudioSource* s : sources_) {
        if (s->IsPlaying()) s->SkipFrames(frames, sampleRate_);
    }
    framesMixed_ += frames;
}

void AudioMixer::SetMasterVolume(float volume) {
    if (std::isnan(volume)) {
        Log::Warning("AudioMixer: master volume NaN refused; keeping {}", masterVolume_);
        return;
    }
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

int AudioMixer::PlayingSourceCount() const {
    return static_cast<int>(
        std::count_if(sources_.begin(), sources_.end(), [](auto* s) { return s->IsPlaying(); }));
}

void AudioMixer::Attach(AudioSource* source) {
    sources_.push_back(source);
}

void AudioMixer::Detach(AudioSource* source) {
    std::erase(sources_, source);
}

}  // namespace engine
