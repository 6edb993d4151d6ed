// Costs of the game spine: starting the game up to its menu, and one wallet change.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/World.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
