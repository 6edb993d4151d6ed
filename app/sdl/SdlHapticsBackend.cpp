/*
 * Keeps at most one game controller open and plays haptic presets on it as rumble. The constructor
 * and the device events pick the controller through OpenFirst, and Play looks up a pattern and
 * sends it. Hot-plugging works only if SDL's events are passed to HandleEvent.
 */
#include "app/sdl/SdlHapticsBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace app {

SdlHapticsBackend::SdlHapticsBackend() {
    // Remembered because the destructor may quit only a subsystem start that succeeded; SDL counts
    // them.
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystem_) {
        engine::Log::Debug("Haptics: no controller support ({})", SDL_GetError());
        return;
    }
    OpenFirst();
}

SdlHapticsBackend::~SdlHapticsBackend() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHapticsBackend::OpenFirst() {
    // Stops at the first controller that opens. Joysticks without a controller mapping, or that
    // fail to open, are passed over.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        controller_ = SDL_GameControllerOpen(i);
        if (controller_)
            engine::Log::Info("Haptics: rumble on '{}'", SDL_GameControllerName(controller_));
    }
}

void SdlHapticsBackend::HandleEvent(const SDL_Event& event) {
    if (!subsystem_) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED && !controller_) {
        OpenFirst();
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && controller_ &&
               SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) ==
                   event.cdevice.which) {
        // The removal event carries a joystick instance id, not a device index, so removing some
        // other controller does not get here. The pointer must be cleared before OpenFirst, whose
        // loop runs only while controller_ is null.
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        OpenFirst();
    }
}

RumblePattern SdlHapticsBackend::PatternFor(engine::HapticPreset preset) {
    using engine::HapticPreset;
    // Entries are low motor, high motor, milliseconds: Success runs the low motor at about a
    // quarter strength (0x4000 of 0xFFFF) and the high one at about half, for 120 ms.
    switch (preset) {
        case HapticPreset::Selection:
            return {0x0000, 0x3000, 20};
        case HapticPreset::Success:
            return {0x4000, 0x8000, 120};
        case HapticPreset::Warning:
            return {0x6000, 0x6000, 150};
        case HapticPreset::Failure:
            return {0x9000, 0x4000, 250};
        case HapticPreset::LightImpact:
            return {0x2000, 0x5000, 40};
        case HapticPreset::MediumImpact:
            return {0x5000, 0x8000, 60};
        case HapticPreset::HeavyImpact:
            return {0xA000, 0xC000, 90};
        case HapticPreset::RigidImpact:
            return {0x3000, 0xFFFF, 30};
        case HapticPreset::SoftImpact:
            return {0x8000, 0x2000, 80};
        default:
            return {};
    }
}

void SdlHapticsBackend::Play(engine::HapticPreset preset) {
    if (!controller_) return;
    const RumblePattern p = PatternFor(preset);
    // A preset without a pattern sends nothing, so a rumble already running is not cut short.
    if (p.milliseconds == 0) return;
    // Controllers without motors answer with an error; that is not worth a log line per tap.
    SDL_GameControllerRumble(controller_, p.lowFrequency, p.highFrequency, p.milliseconds);
}

}  // namespace app
