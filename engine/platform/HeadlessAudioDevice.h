#pragma once
// The device of headless runs and tests: outputs nothing, but keeps real timing.

#include "engine/platform/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace engine {

/// Advances the mixer by exactly as many frames as the elapsed time covers, so that sources
/// end, loop and report IsPlaying as they would when heard. Fractions of a frame carry over
/// between calls: many small steps pull the same total as one long step. Nobody hears a
/// headless run, so by default the voices are only moved on (no samples are rendered); a
/// measuring device renders them too and keeps the loudest sample of each step.
class HeadlessAudioDevice final : public AudioDevice {
public:
    /// What the device does with the frames it pulls.
    enum class Mode {
        Silent,   ///< advance the voices only: the cost of a headless frame stays tiny
        Measure,  ///< render every frame and keep LastPeak (tests of what would be heard)
    };

    /// A device fed by `mixer`; measuring mixes in chunks of at most `chunkFrames` frames.
    explicit HeadlessAudioDevice(AudioMixer& mixer, Mode mode = Mode::Silent,
                                 int chunkFrames = 1024);

    /// Mixes the frames covering `seconds` of time. Negative or non-finite times are refused
    /// with a warning.
    void Advance(double seconds) override;
    /// "headless".
    const char* Name() const override { return "headless"; }

    /// Frames pulled from the mixer since construction.
    std::int64_t FramesConsumed() const { return framesConsumed_; }
    /// Seconds of time advanced since construction.
    double SecondsAdvanced() const { return secondsAdvanced_; }
    /// Largest absolute sample value of the most recent Advance (0 when nothing sounded, and
    /// always 0 on a silent device).
    float LastPeak() const { return lastPeak_; }

private:
    std::vector<float> scratch_;
    Mode mode_;
    int chunkFrames_;
    double secondsAdvanced_ = 0.0;
    std::int64_t framesConsumed_ = 0;
    float lastPeak_ = 0.0f;
};

}  // namespace engine
