// Costs of the feedback paths gameplay hits many times per second: a sound request through the
// audio manager (with and without the repeat guard dropping it), and a frame of floating texts
// rising over a level.

#include "engine/core/World.h"
#include "engine/platform/AudioSystem.h"
#include "engine/platform/HapticsService.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "game/presentation/AudioConfigs.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/FadingNotificationCreator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

struct AudioScene {
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    game::AudioManager* manager = nullptr;

    AudioScene() {
        auto* store = world.Provide(std::make_unique<engine::MemoryKeyValueStore>());
        world.Expose<engine::KeyValueStore>(store);
        world.Add<engine::AudioSystem>();
        world.Add<engine::HapticsService>();
        auto configs = std::make_shared<game::AudioConfigs>();
        const std::string path = std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/audio.json";
        game::AudioConfigs::LoadFromFile(path, *configs);
        manager = game::AudioManager::Instance();
        manager->audioConfigs = configs;
        manager->Initialize();
        world.Step();
    }
};

// A dominating request: takes a pooled source and starts it (sources come back as their clips end).
void BM_PlaySoundDominating(benchmark::State& state) {
    AudioScene scene;
    int n = 0;
    for (auto _ : state) {
        game::AudioManager::PlaySound(game::SoundID::Coin, true);
        if (++n % 8 != 0) continue;
        // About eight coins a frame; the frame itself (mixing, releases) is not what is measured.
        state.PauseTiming();
        scene.world.Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaySoundDominating);

// A repeat inside the minimum interval: looked up and dropped.
void BM_PlaySoundDroppedByTheGuard(benchmark::State& state) {
    AudioScene scene;
    game::AudioManager::PlaySound(game::SoundID::Shoot);
    for (auto _ : state) game::AudioManager::PlaySound(game::SoundID::Shoot);
}
BENCHMARK(BM_PlaySoundDroppedByTheGuard);

// One frame with a new forced world text each frame: with one-second texts at 60 frames per
// second about 60 are alive, and each new one reuses the item that just finished.
void BM_NotificationFrame(benchmark::State& state) {
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    game::FadingNotificationCreator::RegisterDefaultTemplates(world.templates());
    auto* creator = game::FadingNotificationCreator::Instance();
    creator->Initialize();
    auto show = [&] {
        creator->ShowNotification("+12", {0, 0, 10}, {0, 1, 0},
                                  game::FadingNotificationCreator::CreationSpace::World, true);
        world.Step();
    };
    for (int i = 0; i < 120; ++i) show();  // reach the steady state first
    for (auto _ : state) show();
    state.counters["items"] = static_cast<double>(creator->PooledItems().size());
}
BENCHMARK(BM_NotificationFrame);

}  // namespace
