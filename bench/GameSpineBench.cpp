// Costs of the game spine: starting the game up to its menu, and one wallet change.

#include "BenchTempFile.h"
#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/World.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameManager.h"
#include "marketing/GameStatus.h"
#include "marketing/MarketingManager.h"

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

// Starts the shipped game on `save`; false (the benchmark marked skipped) if it cannot.
bool StartSession(engine::World& world, app::GameSession& session, const std::filesystem::path& save,
                  benchmark::State& state) {
    std::string error;
    if (session.Setup(world, Options(save), error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// Steps the loading frame and makes the hand-over the loading panel makes after its wait: the
// menu with the first level built.
game::GameManager* ToFirstLevel(engine::World& world) {
    world.Step();  // GameManager's first frame: Loading
    game::GameManager* manager = game::GameManager::InstanceIfExists();
    manager->InitializeAfterLoading();
    manager->PrepareGameplay();
    return manager;
}

// From an empty world to the menu with the first level built, on the shipped assets. The
// loading panel's 3 s wait is left out: the hand-over it makes is called directly.
void BM_StartupToMenu(benchmark::State& state) {
    const auto save = bench::BenchTempFile("startup.db");
    for (auto _ : state) {
        std::filesystem::remove(save);
        const auto start = std::chrono::steady_clock::now();
        {
            engine::World world;
            app::GameSession session;
            if (!StartSession(world, session, save, state)) return;
            game::GameManager* manager = ToFirstLevel(world);
            const auto ready = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(ready - start).count());
            benchmark::DoNotOptimize(manager->CurrentGameState());
        }
    }
    std::filesystem::remove(save);
}
BENCHMARK(BM_StartupToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One hand-over between levels on the shipped assets, as the finish panel makes it: the level
// is unloaded, the next one prepared and built, and the frame that follows (where the unloaded
// objects go) is stepped. Each iteration moves on to the next level of the sequence.
void BM_LevelHandOver(benchmark::State& state) {
    const auto save = bench::BenchTempFile("handover.db");
    std::filesystem::remove(save);
    {
        engine::World world;
        app::GameSession session;
        if (!StartSession(world, session, save, state)) return;
        game::GameManager* manager = ToFirstLevel(world);
        world.Step();
        double slowest = 0.0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            manager->FullyFinishGameplay();
            world.Step();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, seconds);
            state.SetIterationTime(seconds);
        }
        state.counters["slowest_ms"] = slowest * 1000.0;
    }
    std::filesystem::remove(save);
}
BENCHMARK(BM_LevelHandOver)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// One change of the main wallet: the amount, its store write (SQLite) and the change event.
void BM_WalletChange(benchmark::State& state) {
    const auto save = bench::BenchTempFile("wallet.db");
    std::filesystem::remove(save);
    engine::World world;
    app::GameSession session;
    if (!StartSession(world, session, save, state)) return;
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
    double startupMaxMs = 0;  // the slowest frame before the first level is played
    double handOverMaxMs = 0;  // the slowest frame that unloads a level and builds the next
    int handOvers = 0;
    double gameplayMedianUs = 0;  // frames of play (a level running, no hand-over in them)
    double gameplayP99Us = 0;
    double gameplayNoSaveP99Us = 0;  // the same, leaving out the frames that save play time
    double saveFrameMedianUs = 0;  // play frames that save the play time
    int saveFrames = 0;
    int gameplayFrames = 0;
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
                std::vector<double> gameplayUs, gameplayNoSaveUs, saveUs;
                gameplayUs.reserve(60 * 600);
                gameplayNoSaveUs.reserve(60 * 600);
                // Which frames unload a level, which save the play time, and which are play:
                // told by the game status the marketing layer keeps (it exists once loading
                // has finished).
                using Status = VornGames::Marketing::GameStatus;
                engine::Subscription stateSub, saveSub;
                bool subscribed = false, unloaded = false, saved = false, started = false;
                const auto start = std::chrono::steady_clock::now();
                int frames = 0;
                while (!session.Finished() && frames < 60 * 600) {
                    Status* status = VornGames::Marketing::MarketingManager::GameStatus();
                    if (status && !subscribed) {
                        subscribed = true;
                        stateSub = status->OnCurrentGameStateChanged.Subscribe(
                            [&](Status::GameState s, const auto*) {
                                if (s == Status::GameState::Unload) unloaded = true;
                                if (s == Status::GameState::Gameplay) started = true;
                            });
                        saveSub = status->OnTotalPlayTimeChanged.Subscribe(
                            [&](float) { saved = true; });
                    }
                    const bool playing =
                        status && status->CurrentGameState() == Status::GameState::Gameplay;
                    unloaded = saved = false;
                    const auto before = std::chrono::steady_clock::now();
                    world.Step();
                    const double us = std::chrono::duration<double, std::micro>(
                                          std::chrono::steady_clock::now() - before)
                                          .count();
                    stepUs.push_back(us);
                    if (unloaded) {
                        ++child.handOvers;
                        child.handOverMaxMs = std::max(child.handOverMaxMs, us / 1000.0);
                    } else if (!started) {
                        child.startupMaxMs = std::max(child.startupMaxMs, us / 1000.0);
                    } else if (playing && status->CurrentGameState() == Status::GameState::Gameplay) {
                        gameplayUs.push_back(us);
                        (saved ? saveUs : gameplayNoSaveUs).push_back(us);
                    }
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
                auto percentile = [](std::vector<double>& v, int p) {
                    if (v.empty()) return 0.0;
                    std::sort(v.begin(), v.end());
                    return v[v.size() * static_cast<std::size_t>(p) / 100];
                };
                child.gameplayFrames = static_cast<int>(gameplayUs.size());
                child.saveFrames = static_cast<int>(saveUs.size());
                child.gameplayMedianUs = percentile(gameplayUs, 50);
                child.gameplayP99Us = percentile(gameplayUs, 99);
                child.gameplayNoSaveP99Us = percentile(gameplayNoSaveUs, 99);
                child.saveFrameMedianUs = percentile(saveUs, 50);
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
    const auto save = bench::BenchTempFile("autoplay.db");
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
        state.counters["startup_max_ms"] = f.startupMaxMs;
        state.counters["handover_max_ms"] = f.handOverMaxMs;
        state.counters["handovers"] = f.handOvers;
        state.counters["play_frames"] = f.gameplayFrames;
        state.counters["play_median_us"] = f.gameplayMedianUs;
        state.counters["play_p99_us"] = f.gameplayP99Us;
        state.counters["play_nosave_p99_us"] = f.gameplayNoSaveP99Us;
        state.counters["save_frames"] = f.saveFrames;
        state.counters["save_frame_median_us"] = f.saveFrameMedianUs;
        state.counters["rss_start_MB"] = f.residentMB[0];
        state.counters["rss_level1_MB"] = f.residentMB[1];
        state.counters["rss_level2_MB"] = f.residentMB[2];
        state.counters["rss_level3_MB"] = f.residentMB[3];
    }
    std::filesystem::remove(save);
}
BENCHMARK(BM_AutoplayThreeLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
