// The Plinko board's costs: the shipped board (pins, walls, panes, holders, grinder, consumers)
// with N coins poured in at once, the busiest a board can get, and a whole Plinko level played
// headless by the autoplayer.

#include "BenchTempFile.h"
#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/EngineServices.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/plinko/Coin.h"
#include "game/plinko/PlinkoController.h"
#include "game/plinko/PlinkoGrinder.h"
#include "game/plinko/PlinkoTemplates.h"
#include "game/plinko/PlinkoUpgradeStage.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

/// The shipped board in a world of its own, with N coins stacked in a column above it (two
/// guide walls above the board's walls hold the column), falling from the first step on.
struct PouredBoard {
    explicit PouredBoard(int coins) : world(engine::WorldDef{0.02}) {
        std::string error;
        engine::InstallEngineServices(world, engine::EngineServicesDef{}, error);
        physics = world.Get<engine::PhysicsWorld>();
        configs.PlinkoCoinMultiplierPrefab = game::PlinkoTemplates::kCoinMultiplier;
        configs.Initialize();
        game::PlinkoTemplates::RegisterTemplates(world.templates());
        engine::GameObject* root =
            world.templates().Instantiate(world.scene(), game::PlinkoTemplates::kBoard);
        board = root->GetComponent<game::PlinkoController>();
        board->grinder->wallet = &wallet;
        board->upgradeStage->wallet = &wallet;
        board->Initialize();
        const glm::vec3 origin(0.0f, game::PlinkoTemplates::kBoardHeight,
                               game::PlinkoTemplates::kBoardForward);
        const int plinko = engine::Layers::NameToLayer("Plinko");
        for (float side : {-1.0f, 1.0f}) {
            engine::GameObject* guide = world.scene().CreateGameObject("Guide");
            guide->SetLayer(plinko);
            guide->transform()->SetPosition(origin + glm::vec3(side * 4.7f, 65.0f, 0.0f));
            guide->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 110.0f, 1.0f});
        }
        const glm::quat faceCamera = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        for (int i = 0; i < coins; ++i) {
            engine::GameObject* go =
                world.templates().Instantiate(world.scene(), game::PlinkoTemplates::kCoin);
            const float x =
                -4.0f + 0.8f * static_cast<float>(i % 11) + 0.01f * static_cast<float>(i % 7);
            const float y = 12.5f + 0.8f * static_cast<float>(i / 11);
            go->transform()->SetPositionAndRotation(origin + glm::vec3(x, y, 0.0f), faceCamera);
            go->transform()->SetLocalScale(glm::vec3(configs.PlinkoCoinSize));
            auto* coin = go->GetComponent<game::Coin>();
            coin->Initialize();
            coin->SetPhysicsState(true);
        }
    }
    ~PouredBoard() {
        if (game::GameConfigs::Instance() == &configs) game::GameConfigs::SetInstance(nullptr);
    }

    int CoinsLeft() {
        return static_cast<int>(world.scene().FindObjectsOfType<game::Coin>().size());
    }

    game::GameConfigs configs;
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    game::PlinkoController* board = nullptr;
    game::PlayerWallet wallet{"BenchWallet", 0, 0, false};
};

// CPU time of this thread, ms: on a shared machine it shows a step's own cost where wall time
// also counts the time other programs held the core.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

constexpr int kSteps = 300;  // six seconds at 50 steps per second

// Wall and thread-CPU time of the timed steps, and the coins still on the board at the end.
void ReportSteps(benchmark::State& state, const std::vector<double>& ms,
                 const std::vector<double>& cpu, int coinsLeft) {
    state.counters["median_step_ms"] = Quantile(ms, 0.5);
    state.counters["p99_step_ms"] = Quantile(ms, 0.99);
    state.counters["median_step_cpu_ms"] = Quantile(cpu, 0.5);
    state.counters["p99_step_cpu_ms"] = Quantile(cpu, 0.99);
    state.counters["coins_left_after_6s"] = coinsLeft;
}

// The board's physics step alone (the coins' stuck checks and the removal of taken coins run
// between steps, untimed).
void BM_PlinkoShippedBoardPhysics(benchmark::State& state) {
    std::vector<double> ms, cpu;
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<PouredBoard>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            const auto t0 = Clock::now();
            const double c0 = ThreadCpuMs();
            b->physics->Step(0.02f);
            cpu.push_back(ThreadCpuMs() - c0);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            state.PauseTiming();
            b->world.scene().RunFixedUpdate();
            b->world.scene().FlushDestroys();
            state.ResumeTiming();
        }
        state.PauseTiming();
        left = b->CoinsLeft();
        b.reset();
        state.ResumeTiming();
    }
    ReportSteps(state, ms, cpu, left);
}
BENCHMARK(BM_PlinkoShippedBoardPhysics)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The whole simulation step of the same board: components, physics, contact callbacks (pin
// punches, multiplier and grinder pay, consumers), tweens and destruction.
void BM_PlinkoShippedBoardFrame(benchmark::State& state) {
    std::vector<double> ms, cpu;
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<PouredBoard>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            const auto t0 = Clock::now();
            const double c0 = ThreadCpuMs();
            b->world.Step();
            cpu.push_back(ThreadCpuMs() - c0);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        state.PauseTiming();
        left = b->CoinsLeft();
        b.reset();
        state.ResumeTiming();
    }
    ReportSteps(state, ms, cpu, left);
}
BENCHMARK(BM_PlinkoShippedBoardFrame)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A whole Plinko level (Level13) autoplayed headless from its menu to the next menu: game
// seconds played per second of wall time.
void BM_AutoplayPlinkoLevel(benchmark::State& state) {
    const auto save = bench::BenchTempFile("plinko.db");
    int level = -1;
    {
        std::ifstream file(std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/levels.json");
        const nlohmann::json list = nlohmann::json::parse(file);
        for (std::size_t i = 0; i < list["levelDatas"].size(); ++i)
            if (list["levelDatas"][i]["LevelPrefab"] == "Level13") level = static_cast<int>(i);
    }
    double gameSeconds = 0.0, wallSeconds = 0.0;
    int plinkoCoins = 0, peakCoins = 0;
    std::vector<double> plinkoFrameMs;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(save);
        {
            auto opened = engine::SqliteKeyValueStore::Open(save);
            opened.store->SetInt("LinearLevelIndex", level);
            opened.store->SetFloat("MainWallet", 100.0f);
        }
        engine::World world;
        app::GameSession session;
        app::AppOptions options;
        options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        options.savePath = save.string();
        options.autoplay = true;
        options.levels = 1;
        std::string error;
        if (!session.Setup(world, options, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        game::GameManager* manager = game::GameManager::InstanceIfExists();
        const auto t0 = Clock::now();
        int frames = 0;
        double countingSeconds = 0.0;
        plinkoFrameMs.clear();
        while (!session.Finished() && frames < 60 * 300) {
            const auto f0 = Clock::now();
            world.Step();
            if (manager && manager->CurrentGameState() == game::GameState::Plinko) {
                const auto f1 = Clock::now();
                plinkoFrameMs.push_back(std::chrono::duration<double, std::milli>(f1 - f0).count());
                peakCoins = std::max(
                    peakCoins,
                    static_cast<int>(world.scene().FindObjectsOfType<game::Coin>().size()));
                // Counting the coins walks the whole scene: not the game's time.
                countingSeconds += std::chrono::duration<double>(Clock::now() - f1).count();
            }
            ++frames;
        }
        wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count() - countingSeconds;
        gameSeconds = frames / 60.0;
        plinkoCoins = session.PlinkoCoins();
    }
    std::filesystem::remove(save);
    state.counters["game_s"] = gameSeconds;
    state.counters["times_real_time"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["plinko_coins"] = plinkoCoins;
    state.counters["plinko_peak_coins_on_board"] = peakCoins;
    state.counters["plinko_frame_p99_ms"] = Quantile(plinkoFrameMs, 0.99);
    state.counters["plinko_frame_max_ms"] = Quantile(plinkoFrameMs, 1.0);
}
BENCHMARK(BM_AutoplayPlinkoLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
