// Cost of a mini-game stretch per frame: the item manager's distance check over every item and
// the coins riding the conveyor belt.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "game/flow/GameConfigs.h"
#include "game/minigames/ConveyorBelt.h"
#include "game/minigames/ItemConsumeStation.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameItemManager.h"
#include "game/minigames/MiniGameTemplates.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Parses one level file, then in each iteration builds a new world from it, scatters extra coins
// along the road and runs 1200 fixed steps under the timer. The growing distance goes to the item
// manager, whose collected event hands the coin to the mini game found at that distance, before
// the world steps. A level file that cannot be opened reads as an empty string.
std::string ReadLevel(const char* name) {
    std::ifstream file(std::string(BLASTLANE_SOURCE_DIR) + "/assets/levels/" + name + ".json");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Level12 with `coins` extra coins spread over its stretch, the player running through it at
/// 8 units a second and every coin it passes put on the belt, as the gameplay controller does.
void BM_MiniGameStretchFrame(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    game::LevelDescription description;
    std::string error;
    // Parsed once, outside the loop, because each iteration builds from the same description.
    if (!game::LevelFile::Parse(ReadLevel("Level12"), "Level12.json", description, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::World world{engine::WorldDef{1.0 / 60.0}};
        auto* store = world.Provide(std::make_unique<engine::MemoryKeyValueStore>());
        world.Expose<engine::KeyValueStore>(store);
        world.Add<engine::TweenManager>();
        world.Add<engine::TimerService>();
        world.Add<engine::PhysicsWorld>();
        game::GameConfigs configs;
        configs.Initialize();
        game::GameContent::RegisterTemplates(world.templates());
        engine::GameObject* root = game::LevelBuilder::Build(description, world.scene());
        auto* level = root->GetComponent<game::RunnerLevel>();
        auto* items = level->GetManager<game::MiniGameItemManager>();
        for (int i = 0; i < coins; ++i) {
            engine::GameObject* go = world.templates().Instantiate(
                world.scene(), game::MiniGameTemplates::kCoin, items->transform());
            auto* placement = go->AddComponent<game::RunnerLevelObjectTransform>();
            // Even spacing from 10 to just short of 140: of 300 coins, number 150 lies at 10 + 130
            // * 150 / 300 = 75. With 0 coins the loop body never runs, so the division is not
            // reached.
            placement->roadDistance = 10.0f + 130.0f * static_cast<float>(i) / coins;
            placement->UpdateTransform();
        }
        level->Initialize();
        float distance = 0.0f;
        auto push = items->OnMiniGameItemCollected.Subscribe([&](game::MiniGameItemBase* item) {
            // `distance` is captured by reference, so the lookup sees the value the frame loop has
            // just advanced. Where it finds no mini game, the coin is not pushed.
            if (game::MiniGameBase* m = level->GetMiniGameFromDistance(distance))
                m->itemConsumeStation->PushMiniGameItemToConveyorBelt(item);
        });
        state.ResumeTiming();
        // Twenty seconds: the run through the stretch and the last coins' ride.
        for (int f = 0; f < 1200; ++f) {
            // The steps add up to 160 units; a coin near 140 is reached after about 17.5 s,
            // leaving some 2.5 s for its ride.
            distance += 8.0f / 60.0f;
            items->MainPlayerDistanceUpdated(distance);
            world.Step();
        }
        frames += 1200;
        state.PauseTiming();
        // Unsubscribed while the level that the callback refers to still exists.
        push.Reset();
        engine::DestroyImmediate(root);
        // `configs` ends with this iteration, so the shared instance must not keep pointing at it.
        configs.SetInstance(nullptr);
        state.ResumeTiming();
    }
    // Rate plus invert gives seconds per frame: 3600 frames in 1.8 s show as 0.5 ms.
    state.counters["perFrame"] = benchmark::Counter(static_cast<double>(frames),
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_MiniGameStretchFrame)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
