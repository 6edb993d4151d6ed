// Cost of particle simulation: one frame of 2000 live particles with gravity, ground collision,
// colour and size over lifetime (the heaviest settings an effect of the game uses).

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>

namespace {

engine::ParticleSystem* MakeSystem(engine::World& world, int count, bool collide, bool local) {
    auto* ps = world.scene().CreateGameObject("fx")->AddComponent<engine::ParticleSystem>();
    ps->transform()->SetPosition({0, 5, 0});
    ps->transform()->SetEulerAngles({0, 30, 0});
    ps->main.playOnAwake = false;
    ps->main.maxParticles = count;
    ps->main.startLifetime = 1e6f;  // nothing dies, so every frame simulates them all
    ps->main.startSpeed = engine::MinMaxFloat(1.0f, 6.0f);
    ps->main.gravityModifier = 1.0f;
    ps->main.simulationSpace = local ? engine::ParticleSystemSimulationSpace::Local
                                     : engine::ParticleSystemSimulationSpace::World;
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = engine::Gradient::Between({1, 1, 1, 1}, {1, 0.5f, 0, 0});
    ps->sizeOverLifetime.enabled = true;
    ps->collision.enabled = collide;
    ps->collision.bounce = 0.6f;
    ps->Emit(count);
    return ps;
}

void BM_Particles2000(benchmark::State& state) {
    engine::World world;
    engine::ParticleSystem* ps = MakeSystem(world, 2000, state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) ps->Step(1.0f / 60.0f);
    state.counters["particles"] = ps->particleCount();
    state.SetItemsProcessed(state.iterations() * ps->particleCount());
}
// Args: collision on/off, local/world simulation space.
BENCHMARK(BM_Particles2000)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_BurstEmit2000(benchmark::State& state) {
    engine::World world;
    auto* ps = world.scene().CreateGameObject("fx")->AddComponent<engine::ParticleSystem>();
    ps->main.maxParticles = 2000;
    ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
    for (auto _ : state) {
        ps->Clear(false);
        ps->Emit(2000);
    }
}
BENCHMARK(BM_BurstEmit2000)->Unit(benchmark::kMicrosecond);

}  // namespace
