/*
 * Converts elapsed time into a whole number of mixer frames and pulls just those, skipping them in
 * silent mode or mixing them into a scratch buffer to find the peak in measure mode.
 */
#include "engine/platform/HeadlessAudioDevice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeadlessAudioDevice::HeadlessAudioDevice(AudioMixer& mixer, Mode mode, int chunkFrames)
    : AudioDevice(mixer), mode_(mode), chunkFrames_(std::max(1, chunkFrames)) {
    if (mode_ == Mode::Measure)
        scratch_.resize(static_cast<std::size_t>(chunkFrames_) * AudioMixer::kChannels);
}

void HeadlessAudioDevice::Advance(double seconds) {
    // Written as a negated >= so that NaN, for which the comparison is false, is refused as well.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        Log::Warning("HeadlessAudioDevice: cannot advance by {} s", seconds);
        return;
    }
    // Ten steps of 0.1 s sum to just under 1.0; at 48000 Hz the floor alone would give 47999, and
    // the added 1e-6 lifts it to 48000.
    secondsAdvanced_ += seconds;
    // Derived from the total time, not summed per call, so rounding never drifts.
    const auto target =
        static_cast<std::int64_t>(std::floor(secondsAdvanced_ * Mixer().SampleRate() + 1e-6));
    lastPeak_ = 0.0f;
    if (mode_ == Mode::Silent) {
        if (target > framesConsumed_) Mixer().Skip(static_cast<int>(target - framesConsumed_));
        framesConsumed_ = std::max(framesConsumed_, target);
        return;
    }
    while (framesConsumed_ < target) {
        // The last chunk may be shorter: 2500 frames in chunks of 1024 are mixed as 1024, 1024 and
        // 452.
        const int frames =
            static_cast<int>(std::min<std::int64_t>(chunkFrames_, target - framesConsumed_));
        Mixer().Mix(scratch_.data(), frames);
        const auto end =
            scratch_.begin() + static_cast<std::ptrdiff_t>(frames) * AudioMixer::kChannels;
        for (auto it = scratch_.begin(); it != end; ++it)
            lastPeak_ = std::max(lastPeak_, std::fabs(*it));
        framesConsumed_ += frames;
    }
}

}  // namespace engine
