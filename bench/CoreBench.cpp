// Costs of the object model: the frame loop with many objects, weak references, events.

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Ticker : engine::Component {
    float acc = 0.0f;
    Ticker() { SetUpdateEventMask(engine::kUseUpdate); }
    void Update() override { acc += 1.0f; }
};
struct Idle : engine::Component {};

// 2000 objects, half of them with an Update: the per-frame overhead of the loop itself.
void BM_FrameLoop2000Objects(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 2000; ++i) {
        auto* go = world.scene().CreateGameObject("o");
        if (i % 2 == 0) {
            go->AddComponent<Ticker>();
        } else {
            go->AddComponent<Idle>();
        }
    }
    world.Step();
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_FrameLoop2000Objects)->Unit(benchmark::kMicrosecond);

// Resolving 4096 references to different objects, visited in a scrambled order, so each
// resolution is a real lookup and not one cached load repeated.
void BM_RefResolve(benchmark::State& state) {
    engine::World world;
    constexpr std::size_t kCount = 4096;
    std::vector<engine::Ref<engine::GameObject>> refs;
    refs.reserve(kCount);
    for (std::size_t i = 0; i < kCount; ++i)
        refs.emplace_back(world.scene().CreateGameObject("o"));
    std::vector<std::size_t> order(kCount);
    for (std::size_t i = 0; i < kCount; ++i) order[i] = (i * 2654435761u) % kCount;
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refs[order[next]].Get());
        next = (next + 1) & (kCount - 1);
    }
}
BENCHMARK(BM_RefResolve);

void BM_EventRaise4Handlers(benchmark::State& state) {
    engine::Event<int> e;
    int sum = 0;
    std::vector<engine::Subscription> subs;
    for (int i = 0; i < 4; ++i) subs.push_back(e.Subscribe([&](int v) { sum += v; }));
    for (auto _ : state) e.Invoke(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaise4Handlers);

}  // namespace
