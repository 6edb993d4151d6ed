// Cost of one save-store set and get on a real SQLite file in a temporary folder.

#include "engine/storage/SqliteKeyValueStore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, removed again at the end of the benchmark.
struct TempStore {
    explicit TempStore(bool syncEveryCommit) {
        folder = fs::temp_directory_path() / ("blastlane-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        engine::SqliteKeyValueStore::Options options;
        options.syncEveryCommit = syncEveryCommit;
        auto opened = engine::SqliteKeyValueStore::Open(folder / "save.db", options);
        store = std::move(opened.store);
        error = opened.error;
    }
    ~TempStore() {
        store.reset();
        fs::remove_all(folder);
    }
    fs::path folder;
    std::unique_ptr<engine::SqliteKeyValueStore> store;
    std::string error;
};

// Times each call on its own so that the report has the per-call median and 99th percentile
// (the mean alone hides that a log checkpoint every thousand commits costs far more).
template <typename Op>
void TimeEachCall(benchmark::State& state, Op op) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!op()) {
            state.SkipWithError("store call failed");
            return;
        }
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// One committed write, as the wallet does on every money change. fullsync:1 flushes the disk on
// every commit; fullsync:0 (the store's default) commits without the flush. warm:1 first writes
// enough to bring the log file to its working size, as in a session that has been running a
// while; warm:0 is the first writes into a new file.
void BM_SqliteSetInt(benchmark::State& state) {
    TempStore t(state.range(0) != 0);
    if (!t.store) {
        state.SkipWithError(t.error.c_str());
        return;
    }
    int i = 0;
    if (state.range(1) != 0)
        for (; i < 3000; ++i)
            if (!t.store->SetInt("MainWallet", i)) state.SkipWithError("warm-up failed");
    TimeEachCall(state, [&] { return t.store->SetInt("MainWallet", ++i); });
}
BENCHMARK(BM_SqliteSetInt)
    ->ArgNames({"fullsync", "warm"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_SqliteSetString(benchmark::State& state) {
    TempStore t(false);
    if (!t.store) {
        state.SkipWithError(t.error.c_str());
        return;
    }
    const std::string value(64, 'x');
    for (int i = 0; i < 3000; ++i)
        if (!t.store->SetString("PlinkoCoinMultiplierSpawner3", value))
            state.SkipWithError("warm-up failed");
    TimeEachCall(state, [&] { return t.store->SetString("PlinkoCoinMultiplierSpawner3", value); });
}
BENCHMARK(BM_SqliteSetString)->Repetitions(3)->ReportAggregatesOnly(true);

// One read among a few hundred keys, as properties read the store on every access.
void BM_SqliteGetInt(benchmark::State& state) {
    TempStore t(false);
    if (!t.store) {
        state.SkipWithError(t.error.c_str());
        return;
    }
    for (int k = 0; k < 300; ++k)
        if (!t.store->SetInt("Key" + std::to_string(k), k)) state.SkipWithError("seeding failed");
    const std::string key = "Key150";
    int sum = 0;
    for (auto _ : state) sum += t.store->GetInt(key, -1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SqliteGetInt)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_SqliteGetString(benchmark::State& state) {
    TempStore t(false);
    if (!t.store) {
        state.SkipWithError(t.error.c_str());
        return;
    }
    if (!t.store->SetString("Name", std::string(64, 'x'))) state.SkipWithError("seeding failed");
    std::size_t total = 0;
    for (auto _ : state) total += t.store->GetString("Name").size();
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_SqliteGetString)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
