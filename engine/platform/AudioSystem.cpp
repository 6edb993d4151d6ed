/*
 * Keeps one output device fed by this system's own mixer and advances it once per frame. The
 * constructor installs a headless device, which is why AfterUpdate can use device_ without a null
 * check.
 */
#include "engine/platform/AudioSystem.h"

#include "engine/core/Log.h"
#include "engine/platform/HeadlessAudioDevice.h"

namespace engine {

AudioSystem::AudioSystem(int sampleRate) : mixer_(sampleRate) {
    SetDevice(nullptr);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    if (device && &device->Mixer() != &mixer_) {
        Log::Error("AudioSystem: device '{}' is fed by another mixer; keeping '{}'", device->Name(),
                   device_ ? device_->Name() : "none");
        if (device_) return;
        device.reset();
    }
    // The replacement exists before the assignment destroys the old device.
    device_ = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>(mixer_);
}

void AudioSystem::AfterUpdate(float, float unscaledDeltaSeconds) {
    device_->Advance(unscaledDeltaSeconds);
}

}  // namespace engine
