// Costs of the road chain and of building levels from their files.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/spline/SplineComputer.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "game/flow/GameConfigs.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// A world with the services a level touches, and the game's templates.
struct BenchWorld {
    BenchWorld() {
        store = world.Provide(std::make_unique<engine::MemoryKeyValueStore>());
        world.Expose<engine::KeyValueStore>(store);
        world.Add<engine::TweenManager>();
        world.Add<engine::TimerService>();
        world.Add<engine::PhysicsWorld>();  // road collision joins the physics world as in the game
        configs.Initialize();
        game::GameContent::RegisterTemplates(world.templates());
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    }
    engine::World world;
    engine::MemoryKeyValueStore* store = nullptr;
    game::GameConfigs configs;
};

/// Ten smooth curved pieces of about 40 units each, chained.
game::RunnerLevel* TenPieceChain(engine::World& world) {
    engine::GameObject* root = world.scene().CreateGameObject("Level");
    auto* level = root->AddComponent<game::RunnerLevel>();
    engine::GameObject* roadsObject = world.scene().CreateGameObject("Roads", root->transform());
    level->roadManager = roadsObject->AddComponent<game::RoadManager>();
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* go = world.scene().CreateGameObject("Road", roadsObject->transform());
        auto* spline = go->AddComponent<engine::SplineComputer>();
        const float bend = (i % 2 == 0) ? 8.0f : -8.0f;
        const engine::SplinePoint points[] = {
            engine::SplinePoint(glm::vec3(0.0f), 6.0f),
            engine::SplinePoint(glm::vec3(0.0f, 0.0f, 10.0f), 6.0f),
            engine::SplinePoint(glm::vec3(bend * 0.5f, 0.0f, 22.0f), 6.0f),
            engine::SplinePoint(glm::vec3(bend, 0.0f, 34.0f), 6.0f),
            engine::SplinePoint(glm::vec3(bend, 0.0f, 42.0f), 6.0f)};
        spline->SetPoints(points, engine::SplineComputer::Space::Local);
        go->AddComponent<game::GenericSplineRoad>()->roadSpline = spline;
    }
    level->Initialize();
    return level;
}

void BM_RoadManagerGetRoadPoint(benchmark::State& state) {
    BenchWorld w;
    game::RoadManager* roads = TenPieceChain(w.world)->roadManager.Get();
    const float total = roads->TotalRoadLength();
    std::vector<float> distances;
    for (int i = 0; i < 1024; ++i)
        distances.push_back(total * static_cast<float>((i * 613) % 1024) / 1024.0f);
    std::size_t i = 0;
    for (auto _ : state) {
        game::RoadBase::RoadPoint p = roads->GetRoadPoint(distances[i++ & 1023], 0.3f);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RoadManagerGetRoadPoint);

/// The road look-ups of one gameplay frame: the runner's point at its new distance, the same
/// distance asked again by the steering (on the centre line and at the runner's offset), and
/// the gate and the obstacle ahead, which stay where they are from frame to frame.
void BM_RoadPointsOfAFrame(benchmark::State& state) {
    BenchWorld w;
    game::RoadManager* roads = TenPieceChain(w.world)->roadManager.Get();
    const float total = roads->TotalRoadLength();
    float runner = 0.0f;
    for (auto _ : state) {
        runner += 8.0f / 60.0f;
        if (runner > total - 30.0f) runner = 0.0f;
        const float gate = std::floor(runner / 25.0f) * 25.0f + 25.0f;
        benchmark::DoNotOptimize(roads->GetRoadPoint(runner, 0.3f));
        benchmark::DoNotOptimize(roads->GetRoadPoint(runner, 0.0f));
        benchmark::DoNotOptimize(roads->GetRoadPoint(runner, 0.3f));
        benchmark::DoNotOptimize(roads->GetRoadPoint(gate, 0.0f));
        benchmark::DoNotOptimize(roads->GetRoadPoint(gate + 6.0f, 0.0f));
    }
    state.counters["lookUpsPerFrame"] = 5;
}
BENCHMARK(BM_RoadPointsOfAFrame);

std::string ReadLevel(const char* name) {
    std::ifstream file(std::string(BLASTLANE_SOURCE_DIR) + "/assets/levels/" + name + ".json");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

/// Parse and build of the largest shipped level (the object tree, placed, as the level
/// sequence receives it).
void BM_LevelParseAndBuild(benchmark::State& state) {
    BenchWorld w;
    const std::string text = ReadLevel("Level03");
    for (auto _ : state) {
        game::LevelDescription level;
        std::string error;
        if (!game::LevelFile::Parse(text, "Level03.json", level, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        engine::GameObject* root = game::LevelBuilder::Build(level, w.world.scene());
        benchmark::DoNotOptimize(root);
        state.PauseTiming();
        engine::DestroyImmediate(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelParseAndBuild)->Unit(benchmark::kMillisecond);

/// Initialisation of the built level: the pre-ending road stretches and makes its blocks
/// (18 rows, the most the configuration allows).
void BM_LevelInitialize(benchmark::State& state) {
    BenchWorld w;
    (void)w.store->SetInt("FullyCompletedLevelCount", 100);
    game::LevelDescription level;
    std::string error;
    game::LevelFile::Parse(ReadLevel("Level03"), "Level03.json", level, error);
    for (auto _ : state) {
        state.PauseTiming();
        engine::GameObject* root = game::LevelBuilder::Build(level, w.world.scene());
        state.ResumeTiming();
        root->GetComponent<game::RunnerLevel>()->Initialize();
        state.PauseTiming();
        engine::DestroyImmediate(root);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelInitialize)->Unit(benchmark::kMillisecond);

}  // namespace
