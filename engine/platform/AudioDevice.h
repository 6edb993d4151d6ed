#pragma once
// Where mixed sound goes. The game only ever advances a device; which one is behind it
// (headless, SDL) is the app's choice.

namespace engine {

class AudioMixer;

/// An audio output that pulls frames from a mixer as time passes. Devices pull on the main
/// thread (once per frame), so the mixer and the sources need no locking.
class AudioDevice {
public:
    /// A device fed by `mixer`, which must outlive it.
    explicit AudioDevice(AudioMixer& mixer) : mixer_(&mixer) {}
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Lets `seconds` of real (unscaled) time pass: the device pulls and outputs the frames
    /// that cover it.
    virtual void Advance(double seconds) = 0;
    /// Short name for log lines ("headless", "sdl").
    virtual const char* Name() const = 0;

    /// The mixer feeding this device.
    AudioMixer& Mixer() const { return *mixer_; }

private:
    AudioMixer* mixer_;
};

}  // namespace engine
