/*
 * Builds mono sample buffers, either at once from given samples or later from a stored renderer,
 * and holds both kinds to a positive sample rate, finite samples and a fixed count. A deferred
 * clip carries only its count until a read through Samples() runs Render, which fills the mutable
 * buffer from a const call. Peak reads the same way, so it can trigger that render.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The count comes from samples_, not from the moved-from parameter, which relies on the header
// declaring samples_ before sampleCount_.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sampleCount_(static_cast<int>(samples_.size())),
      sampleRate_(sampleRate) {
    if (sampleRate_ < 1) {
        Log::Warning("AudioClip '{}': sample rate {} is not positive; using {} Hz", name_,
                     sampleRate, kDefaultSampleRate);
        sampleRate_ = kDefaultSampleRate;
    }
    Sanitize();
}

AudioClip::AudioClip(std::string name, int sampleCount, int sampleRate, Renderer render)
    : name_(std::move(name)),
      render_(std::move(render)),
      sampleCount_(std::max(0, sampleCount)),
      sampleRate_(sampleRate) {
    if (sampleRate_ < 1) {
        Log::Warning("AudioClip '{}': sample rate {} is not positive; using {} Hz", name_,
                     sampleRate, kDefaultSampleRate);
        sampleRate_ = kDefaultSampleRate;
    }
    if (!render_) samples_.assign(static_cast<std::size_t>(sampleCount_), 0.0f);
}

void AudioClip::Render() const {
    // With render_ cleared before the call, a renderer that reads its own clip gets an empty
    // buffer instead of recursing.
    Renderer render = std::move(render_);
    render_ = nullptr;
    samples_ = render();
    if (samples_.size() != static_cast<std::size_t>(sampleCount_)) {
        // Sources already timed their voices by the announced length; the samples follow it.
        Log::Warning("AudioClip '{}': rendered {} samples instead of {}; fitted to {}", name_,
                     samples_.size(), sampleCount_, sampleCount_);
        samples_.resize(static_cast<std::size_t>(sampleCount_), 0.0f);
    }
    Sanitize();
}

void AudioClip::Sanitize() const {
    // A NaN or infinity would poison every voice mixed with it, so it never enters a clip.
    int bad = 0;
    for (float& s : samples_) {
        if (std::isfinite(s)) continue;
        s = 0.0f;
        ++bad;
    }
    if (bad > 0)
        Log::Warning("AudioClip '{}': {} non-finite samples replaced by silence", name_, bad);
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : Samples()) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace engine
