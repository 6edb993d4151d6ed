#pragma once
// A headless world with the services the presentation managers talk to: a memory key-value
// store, the audio system (headless device), haptics (recording backend) and a remote
// configuration store; log lines are captured.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/HeadlessAudioDevice.h"
#include "engine/platform/HeadlessHapticsBackend.h"
#include "engine/platform/RemoteConfigStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace presentation_test {

class PresentationTestWorld : public test_support::TestWorld {
protected:
    explicit PresentationTestWorld(double frameSeconds = 0.01)
        : TestWorld(test_support::TestWorldDef{frameSeconds}) {
        audio = world.Add<engine::AudioSystem>();
        // These tests check what would be heard, so the device renders its samples.
        audio->SetDevice(std::make_unique<engine::HeadlessAudioDevice>(
            audio->Mixer(), engine::HeadlessAudioDevice::Mode::Measure));
        auto backend = std::make_unique<engine::HeadlessHapticsBackend>();
        hapticsBackend = backend.get();
        haptics = world.Provide(std::make_unique<engine::HapticsService>(std::move(backend)));
        remote = world.Add<engine::RemoteConfigStore>();
    }

    /// Presets the haptics backend received, oldest first.
    const std::vector<engine::HapticPreset>& Vibrations() const { return hapticsBackend->Played(); }
    /// Peak of the sound the headless device pulled in the last frame.
    float LastPeak() {
        return static_cast<engine::HeadlessAudioDevice&>(audio->Device()).LastPeak();
    }

    engine::AudioSystem* audio = nullptr;
    engine::HapticsService* haptics = nullptr;
    engine::HeadlessHapticsBackend* hapticsBackend = nullptr;
    engine::RemoteConfigStore* remote = nullptr;
};

}  // namespace presentation_test
