// Costs of the spline library on a 200-point road: the per-frame follower path (Travel then
// Evaluate), projection, rebuilding after a move, and meshing.

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/spline/SplineMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A winding, rising road: 200 points 5 units apart along +Z, swinging ±12 units sideways.
std::vector<engine::SplinePoint> RoadPoints() {
    std::vector<engine::SplinePoint> points;
    for (int i = 0; i < 200; ++i) {
        const float z = 5.0f * i;
        // The last point, i = 199, lies at z = 995. A full sideways swing takes 2π / 0.3, about 21
        // points or 105 units along Z.
        points.emplace_back(glm::vec3(12.0f * std::sin(i * 0.3f), 0.5f * std::sin(i * 0.11f), z),
                            8.0f);
    }
    return points;
}

// The initialisers run in declaration order and build on each other: the world makes the object,
// which gets the spline. Reordering them would read an uninitialised member.
struct Road {
    engine::World world;
    engine::GameObject* object = world.scene().CreateGameObject("Road");
    engine::SplineComputer* spline = object->AddComponent<engine::SplineComputer>();
    Road() {
        spline->SetPoints(RoadPoints());
        // Built here so that the first timed query does not pay for it.
        spline->Rebuild();
    }
};

// Each result feeds the next Travel call, as for a moving follower. At 0.37 units a step, a road
// 995 units long in Z takes at least 2,689 steps.
void BM_SplineTravelEvaluate(benchmark::State& state) {
    Road road;
    double percent = 0.0;
    for (auto _ : state) {
        percent = road.spline->Travel(percent, 0.37f);
        if (percent >= 1.0) percent = 0.0;
        benchmark::DoNotOptimize(road.spline->Evaluate(percent));
    }
    state.counters["points"] = road.spline->pointCount();
}
BENCHMARK(BM_SplineTravelEvaluate);

void BM_SplineEvaluate(benchmark::State& state) {
    Road road;
    double percent = 0.0;
    for (auto _ : state) {
        percent += 0.000731;
        // Subtracting 1 keeps the remainder, so successive laps of about 1,368 steps sample
        // slightly different places.
        if (percent > 1.0) percent -= 1.0;
        benchmark::DoNotOptimize(road.spline->Evaluate(percent));
    }
}
BENCHMARK(BM_SplineEvaluate);

void BM_SplineProject(benchmark::State& state) {
    Road road;
    double percent = 0.0;
    for (auto _ : state) {
        percent += 0.00731;
        if (percent > 1.0) percent -= 1.0;
        // The query point lies sqrt(5), about 2.24 units, from a known curve point. Computing it
        // is part of the timed work.
        const glm::vec3 near = road.spline->EvaluatePosition(percent) + glm::vec3(2.0f, 1.0f, 0.0f);
        benchmark::DoNotOptimize(road.spline->Project(near));
    }
}
BENCHMARK(BM_SplineProject)->Unit(benchmark::kMicrosecond);

// Moving the object makes the next query rebuild the world curve and its table.
void BM_SplineRebuildAfterMove(benchmark::State& state) {
    Road road;
    float x = 0.0f;
    for (auto _ : state) {
        // The position has to change in each pass, or there would be no move to rebuild for.
        x += 1.0f;
        road.object->transform()->SetPosition({x, 0.0f, 0.0f});
        benchmark::DoNotOptimize(road.spline->CalculateLength());
    }
}
BENCHMARK(BM_SplineRebuildAfterMove)->Unit(benchmark::kMicrosecond);

// Argument 1 meshes a 12-sided tube; 0 keeps the default shape with a thickness of 0.3. Both use
// the same ring spacing.
void BM_SplineMeshBuild(benchmark::State& state) {
    Road road;
    auto* mesh = road.object->AddComponent<engine::SplineMesh>();
    if (state.range(0) == 1) {
        mesh->settings.shape = engine::SplineMeshShape::Tube;
        mesh->settings.sides = 12;
    } else {
        mesh->settings.thickness = 0.3f;
    }
    mesh->settings.ringSpacing = 0.5f;
    for (auto _ : state) {
        mesh->Rebuild();
        benchmark::DoNotOptimize(mesh->mesh().positions.data());
    }
    state.counters["vertices"] = static_cast<double>(mesh->mesh().positions.size());
}
BENCHMARK(BM_SplineMeshBuild)->Arg(0)->Arg(1)->ArgNames({"tube"})->Unit(benchmark::kMillisecond);

}  // namespace
