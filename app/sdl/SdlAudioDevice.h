#pragma once
// Sound out through SDL: the mixer runs on the main thread once per frame and its frames are
// queued to the device (SDL_QueueAudio), so nothing in the mixer needs a lock.

#include "engine/platform/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace app {

/// How many frames to mix and queue for one Advance, given what is still queued. Pure, so the
/// queue policy is testable without a sound card.
struct AudioQueuePlan {
    /// Frames of silence to queue first (refills an empty or starved queue).
    int silenceFrames = 0;
    /// Frames to mix (always the time that passed, so sounds keep their timing).
    int mixFrames = 0;
    /// Drop what is queued before queueing (the queue grew long after a stall).
    bool clearQueue = false;
};

/// The queue policy: aim for `targetFrames` queued, never more than `maxFrames`.
AudioQueuePlan PlanAudioQueue(int queuedFrames, int elapsedFrames, int targetFrames, int maxFrames);

/// An engine audio device playing through SDL's default output.
class SdlAudioDevice final : public engine::AudioDevice {
public:
    /// Opens the default output at the mixer's rate, stereo float. nullptr (logged) when there
    /// is no usable output (no sound card, no audio driver): the caller keeps a headless device.
    static std::unique_ptr<SdlAudioDevice> Open(engine::AudioMixer& mixer);
    ~SdlAudioDevice() override;

    /// Mixes the frames that `seconds` of real time cover and queues them, keeping the queue
    /// near kTargetSeconds so sounds start promptly.
    void Advance(double seconds) override;
    /// "sdl".
    const char* Name() const override { return "sdl"; }

    /// Seconds of sound the queue aims to hold.
    static constexpr double kTargetSeconds = 0.05;
    /// Longest queue kept; beyond it the stale sound is dropped.
    static constexpr double kMaxSeconds = 0.2;

private:
    SdlAudioDevice(engine::AudioMixer& mixer, std::uint32_t device);

    std::uint32_t device_;
    double carry_ = 0.0;
    std::vector<float> buffer_;
};

}  // namespace app
