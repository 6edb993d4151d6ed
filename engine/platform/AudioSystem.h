#pragma once
// The world's sound service: the mixer every source plays through, and the device that
// plays it out, advanced once per frame.

#include "engine/audio/AudioMixer.h"
#include "engine/core/FrameSystem.h"
#include "engine/platform/AudioDevice.h"

#include <memory>

namespace engine {

/// Owns the mixer and the output device (headless until the app sets another) and advances
/// the device by each frame's unscaled time, so sounds keep playing while the time scale is 0
/// (a paused game or a full-screen ad still finishes its clicks).
class AudioSystem final : public FrameSystem {
public:
    /// A mixer at `sampleRate` frames per second feeding a HeadlessAudioDevice.
    explicit AudioSystem(int sampleRate = 44100);
    ~AudioSystem() override;

    /// The mixer sources attach to.
    AudioMixer& Mixer() { return mixer_; }
    /// The output device; never null.
    AudioDevice& Device() { return *device_; }
    /// Replaces the device; it must be fed by Mixer(). nullptr: a HeadlessAudioDevice.
    void SetDevice(std::unique_ptr<AudioDevice> device);

    /// Advances the device by the frame's unscaled seconds.
    void AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override;

private:
    AudioMixer mixer_;  // declared first: the device refers to it and goes before it
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
