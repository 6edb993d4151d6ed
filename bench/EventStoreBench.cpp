// Cost of the analytics event log: one frame's events written in one commit, the way a Plinko
// run pays many times a second.

#include "engine/storage/SqliteEventStore.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

/// Appends `state.range(0)` transactions and ends the frame (one commit), per iteration.
void BM_EventStoreFrame(benchmark::State& state) {
    const fs::path folder =
        fs::temp_directory_path() / ("blastlane-bench-events-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    auto opened = engine::SqliteEventStore::Open(folder / "analytics.db");
    if (!opened) {
        state.SkipWithError(opened.error.c_str());
        return;
    }
    engine::EventRecord r;
    r.sdk = "Kestrel";
    r.call = "transaction";
    r.level = 3;
    r.transactionType = "money";
    r.transactionSource = "PlinkoGrinderIncome";
    std::int64_t frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            r.frame = frame;
            r.transactionAmount = i;
            r.transactionFinalAmount = 1000 + i;
            opened.store->Append(r);
        }
        opened.store->EndFrame();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    opened.store.reset();
    fs::remove_all(folder);
}
BENCHMARK(BM_EventStoreFrame)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
