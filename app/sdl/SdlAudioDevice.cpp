/*
 * Plays the mixer through SDL's queueing calls: Advance turns elapsed time into whole frames, asks
 * PlanAudioQueue what to do with the queue, then mixes and queues one block. Open returns a device
 * only once both the SDL subsystem and the output are open, and the destructor undoes both.
 */
#include "app/sdl/SdlAudioDevice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr int kBytesPerFrame = static_cast<int>(sizeof(float)) * engine::AudioMixer::kChannels;

}  // namespace

AudioQueuePlan PlanAudioQueue(int queuedFrames, int elapsedFrames, int targetFrames,
                              int maxFrames) {
    AudioQueuePlan plan;
    plan.mixFrames = std::max(elapsedFrames, 0);
    // An overlong queue is dropped and then counted as empty, so the padding below refills it. At
    // 48000 Hz the target is 2400 frames and the limit 9600: with 10000 queued and 800 elapsed,
    // the plan clears, adds 1600 of silence and mixes 800.
    if (queuedFrames > maxFrames) {
        plan.clearQueue = true;
        queuedFrames = 0;
    }
    // Starved (first frame, or a hitch longer than the queue): pad with silence so the device
    // does not click through an empty queue while the next frames arrive.
    const int after = queuedFrames + plan.mixFrames;
    if (after < targetFrames) plan.silenceFrames = targetFrames - after;
    return plan;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(engine::AudioMixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log::Warning("Audio: SDL audio unavailable ({}); sound is muted", SDL_GetError());
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = engine::AudioMixer::kChannels;
    want.samples = 512;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // The last argument allows no format changes, so SDL converts for the hardware itself and the
    // mixer's rate, float samples and channel count hold.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        engine::Log::Warning("Audio: no output device ({}); sound is muted", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused; without this call the queue would not play.
    SDL_PauseAudioDevice(device, 0);
    engine::Log::Info("Audio: SDL '{}' at {} Hz", SDL_GetCurrentAudioDriver(), want.freq);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(mixer, device));
}

SdlAudioDevice::SdlAudioDevice(engine::AudioMixer& mixer, std::uint32_t device)
    : engine::AudioDevice(mixer), device_(device) {}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Advance(double seconds) {
    // A NaN or infinite time would stay in carry_ and spoil later calls, so it is refused before
    // carry_ is touched.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        engine::Log::Warning("Audio: refused to advance by {} seconds", seconds);
        return;
    }
    const int rate = Mixer().SampleRate();
    // The leftover fraction of a frame is carried, so rounding down loses no time: 0.0101 s at
    // 48000 Hz is 484.8 frames, of which 484 are mixed now and 0.8 waits.
    const double exact = seconds * rate + carry_;
    const int elapsed = static_cast<int>(std::floor(exact));
    carry_ = exact - elapsed;

    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
    const AudioQueuePlan plan =
        PlanAudioQueue(queued, elapsed, static_cast<int>(kTargetSeconds * rate),
                       static_cast<int>(kMaxSeconds * rate));
    if (plan.clearQueue) SDL_ClearQueuedAudio(device_);
    const int total = plan.silenceFrames + plan.mixFrames;
    if (total <= 0) return;
    // Zero-filled, so the leading silence is already in place and Mix is pointed just past it.
    buffer_.assign(static_cast<std::size_t>(total) * engine::AudioMixer::kChannels, 0.0f);
    if (plan.mixFrames > 0)
        Mixer().Mix(buffer_.data() + static_cast<std::size_t>(plan.silenceFrames) *
                                         engine::AudioMixer::kChannels,
                    plan.mixFrames);
    if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(total * kBytesPerFrame)) != 0)
        engine::Log::Warning("Audio: queueing failed ({})", SDL_GetError());
}

}  // namespace app
