// Costs of the game spine: starting the game up to its menu, and one wallet change.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/World.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameManager.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

app::AppOptions Options(const std::filesystem::path& save) {
    app::AppOptions o;
    o.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
    o.savePath = save.string();
    return o;
}

// From an empty world to the menu with the first level built, on the shipped assets. The
// loading panel's 3 s wait is left out: the hand-over it makes is called directly.
void BM_StartupToMenu(benchmark::State& state) {
    const auto save = std::filesystem::temp_directory_path() / "blastlane-bench-startup.db";
    for (auto _ : state) {
        std::filesystem::remove(save);
        const auto start = std::chrono::steady_clock::now();
        {
            engine::World world;
            app::GameSession session;
            std::string error;
            if (!session.Setup(world, Options(save), error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            world.Step();  // GameManager's first frame: Loading
            game::GameManager* manager = game::GameManager::InstanceIfExists();
            manager->InitializeAfterLoading();
            manager->PrepareGameplay();
            const auto ready = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(ready - start).count());
            benchmark::DoNotOptimize(manager->CurrentGameState());
        }
    }
    std::filesystem::remove(save);
}
BENCHMARK(BM_StartupToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One change of the main wallet: the amount, its store write (SQLite) and the change event.
void BM_WalletChange(benchmark::State& state) {
    const auto save = std::filesystem::temp_directory_path() / "blastlane-bench-wallet.db";
    std::filesystem::remove(save);
    engine::World world;
    app::GameSession session;
    std::string error;
    if (!session.Setup(world, Options(save), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world.Step();
    game::PlayerWallet* wallet = game::GameManager::InstanceIfExists()->MainWallet();
    int events = 0;
    auto sub = wallet->OnCurrencyChanged.Subscribe([&](game::PlayerWallet*, const game::TransactionData&) { ++events; });
    float sign = 1.0f;
    for (auto _ : state) {
        wallet->ChangeCurrencyInternalScreen(sign * 5.0f, "bench", game::CurrencyAnimation::None);
        sign = -sign;
    }
    benchmark::DoNotOptimize(events);
    std::filesystem::remove(save);
}
BENCHMARK(BM_WalletChange)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Resident memory of this process now, in megabytes (Linux).
double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Three autoplayed levels headless: resident memory after each level, so growth per level
// shows (run it on its own: --benchmark_filter=AutoplayThreeLevels).
void BM_AutoplayThreeLevels(benchmark::State& state) {
    const auto save = std::filesystem::temp_directory_path() / "blastlane-bench-autoplay.db";
    for (auto _ : state) {
        std::filesystem::remove(save);
        engine::World world;
        app::GameSession session;
        app::AppOptions options = Options(save);
        options.autoplay = true;
        options.levels = 3;
        std::string error;
        if (!session.Setup(world, options, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        double afterLevel[4] = {ResidentMegabytes(), 0, 0, 0};
        int frames = 0;
        while (!session.Finished() && frames < 60 * 600) {
            world.Step();
            ++frames;
            const int done = session.LevelsFinished();
            if (done >= 1 && done <= 3 && afterLevel[done] == 0) afterLevel[done] = ResidentMegabytes();
        }
        state.counters["frames"] = frames;
        state.counters["rss_start_MB"] = afterLevel[0];
        state.counters["rss_level1_MB"] = afterLevel[1];
        state.counters["rss_level2_MB"] = afterLevel[2];
        state.counters["rss_level3_MB"] = afterLevel[3];
    }
    std::filesystem::remove(save);
}
BENCHMARK(BM_AutoplayThreeLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
