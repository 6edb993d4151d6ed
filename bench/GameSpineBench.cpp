// Costs of the game spine: starting the game up to its menu, and one wallet change.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/World.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameManager.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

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

struct AutoplayFigures {
    double residentMB[4] = {0, 0, 0, 0};  // at start and after levels 1, 2, 3
    double frames = 0;
    double seconds = 0;
    double frameMedianUs = 0;  // simulation step, every frame of the run
    double frameP99Us = 0;
    double frameMaxMs = 0;  // the slowest frame: a hand-over between levels
    bool ok = false;
};

// Three autoplayed levels headless, in a child process of their own: resident memory there
// is the game's alone, not what earlier benchmarks of this run left behind.
AutoplayFigures AutoplayThreeLevelsInChild(const std::filesystem::path& save) {
    AutoplayFigures figures;
    int fds[2];
    if (pipe(fds) != 0) return figures;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return figures;
    }
    if (pid == 0) {
        close(fds[0]);
        AutoplayFigures child;
        std::filesystem::remove(save);
        {
            engine::World world;
            app::GameSession session;
            app::AppOptions options = Options(save);
            options.autoplay = true;
            options.levels = 3;
            std::string error;
            if (session.Setup(world, options, error)) {
                child.residentMB[0] = ResidentMegabytes();
                std::vector<double> stepUs;
                stepUs.reserve(60 * 600);
                const auto start = std::chrono::steady_clock::now();
                int frames = 0;
                while (!session.Finished() && frames < 60 * 600) {
                    const auto before = std::chrono::steady_clock::now();
                    world.Step();
                    stepUs.push_back(std::chrono::duration<double, std::micro>(
                                         std::chrono::steady_clock::now() - before)
                                         .count());
                    ++frames;
                    const int done = session.LevelsFinished();
                    if (done >= 1 && done <= 3 && child.residentMB[done] == 0)
                        child.residentMB[done] = ResidentMegabytes();
                }
                child.seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                child.frames = frames;
                child.ok = session.LevelsFinished() >= 3;
                if (!stepUs.empty()) {
                    std::sort(stepUs.begin(), stepUs.end());
                    child.frameMedianUs = stepUs[stepUs.size() / 2];
                    child.frameP99Us = stepUs[stepUs.size() * 99 / 100];
                    child.frameMaxMs = stepUs.back() / 1000.0;
                }
            }
        }
        const ssize_t written = write(fds[1], &child, sizeof child);
        close(fds[1]);
        _exit(written == static_cast<ssize_t>(sizeof child) ? 0 : 1);
    }
    close(fds[1]);
    if (read(fds[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures))
        figures = AutoplayFigures{};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return figures;
}

// Three autoplayed levels headless: resident memory after each level, so growth per level
// shows, and how many times faster than real time the game plays (60 frames per second).
void BM_AutoplayThreeLevels(benchmark::State& state) {
    const auto save = std::filesystem::temp_directory_path() / "blastlane-bench-autoplay.db";
    for (auto _ : state) {
        const AutoplayFigures f = AutoplayThreeLevelsInChild(save);
        if (!f.ok) {
            state.SkipWithError("the autoplayed run did not finish three levels");
            break;
        }
        state.counters["frames"] = f.frames;
        state.counters["realTimeFactor"] = f.seconds > 0 ? f.frames / 60.0 / f.seconds : 0.0;
        state.counters["frame_median_us"] = f.frameMedianUs;
        state.counters["frame_p99_us"] = f.frameP99Us;
        state.counters["frame_max_ms"] = f.frameMaxMs;
        state.counters["rss_start_MB"] = f.residentMB[0];
        state.counters["rss_level1_MB"] = f.residentMB[1];
        state.counters["rss_level2_MB"] = f.residentMB[2];
        state.counters["rss_level3_MB"] = f.residentMB[3];
    }
    std::filesystem::remove(save);
}
BENCHMARK(BM_AutoplayThreeLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
