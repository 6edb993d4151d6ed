#pragma once
// The device of headless runs and tests: mixes into nothing, but keeps real timing.

#include "engine/platform/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace engine {

/// Pulls exactly as many frames as the elapsed time covers and throws them away, so that
/// sources end, loop and report IsPlaying as they would when heard. Fractions of a frame carry
/// over between calls: many small steps pull the same total as one long step.
class HeadlessAudioDevice final : public AudioDevice {
public:
    /// A device fed by `mixer`; mixing happens in chunks of at most `chunkFrames` frames.
    explicit HeadlessAudioDevice(AudioMixer& mixer, int chunkFrames = 1024);

    /// Mixes the frames covering `seconds` of time. Negative or non-finite times are refused
    /// with a warning.
    void Advance(double seconds) override;
    /// "headless".
    const char* Name() const override { return "headless"; }

    /// Frames pulled from the mixer since construction.
    std::int64_t FramesConsumed() const { return framesConsumed_; }
    /// Seconds of time advanced since construction.
    double SecondsAdvanced() const { return secondsAdvanced_; }
    /// Largest absolute sample value of the most recent Advance (0 when nothing sounded).
    float LastPeak() const { return lastPeak_; }

private:
    std::vector<float> scratch_;
    int chunkFrames_;
    double secondsAdvanced_ = 0.0;
    std::int64_t framesConsumed_ = 0;
    float lastPeak_ = 0.0f;
};

}  // namespace engine
