#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {
    if (sampleRate_ < 1) {
        Log::Warning("AudioClip '{}': sample rate {} is not positive; using {} Hz", name_,
                     sampleRate, kDefaultSampleRate);
        sampleRate_ = kDefaultSampleRate;
    }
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
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace engine
