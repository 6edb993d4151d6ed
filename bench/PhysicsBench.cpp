// Costs of the physics layer: sphere overlap queries in a track-sized scene, and the Plinko board
// (pins, walls, a floor and falling coins) stepped through the engine's own components.

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using engine::GameObject;

// Builds three repeatable scenes out of engine components and times either batches of sphere
// queries or single physics steps in them. Objects are positioned first and given their colliders
// afterwards, and bodies are added last. The two track scenes take their layout from fixed random
// seeds and run one untimed step before measuring, while the pin board computes its layout from
// indices and times its steps itself. Each benchmark owns its world, so no physics state passes
// from one to another.
GameObject* Place(engine::World& world, const glm::vec3& at) {
    GameObject* go = world.scene().CreateGameObject("o");
    go->transform()->SetPosition(at);
    return go;
}

// 10,000 sphere queries per iteration among 2000 mixed colliders spread along a 10 x 400 track
// (about the density of a level's gates, enemies, obstacles and year items).
void BM_OverlapSphere2000Colliders(benchmark::State& state) {
    engine::World world;
    auto* physics = world.Add<engine::PhysicsWorld>();
    // The fixed seed repeats the layout from run to run. Braced lists evaluate left to right, so
    // x, y and z are drawn in a set order; adding or moving a draw changes everything placed after
    // it.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> x(-5.0f, 5.0f), y(0.0f, 3.0f), z(0.0f, 400.0f),
        unit(0.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = Place(world, {x(rng), y(rng), z(rng)});
        go->transform()->SetRotation(glm::angleAxis(unit(rng) * 6.28f, glm::vec3(0, 1, 0)));
        // Spreads the colliders over layers 8 to 13, so that the query mask below has something to
        // reject.
        go->SetLayer(8 + i % 6);
        switch (i % 4) {
            case 0:
                go->AddComponent<engine::BoxCollider>()->SetSize({1.0f + unit(rng), 1.0f, 0.5f});
                break;
            case 1:
                go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f + 0.4f * unit(rng));
                break;
            case 2:
                go->AddComponent<engine::CapsuleCollider>()->SetRadius(0.4f);
                break;
            default:
                go->AddComponent<engine::CylinderCollider>()->SetRadius(0.5f);
                break;
        }
        if (i % 5 == 0) go->GetComponent<engine::Collider>()->SetIsTrigger(true);
    }
    // One step before the timed loop keeps the cost of the first step with 2000 new colliders out
    // of the query times.
    physics->Step(0.02f);

    constexpr int kQueries = 10000;
    // Centres are drawn ahead of time, so random number generation is not measured and each
    // iteration asks the same 10,000 questions.
    std::vector<glm::vec3> centers(kQueries);
    for (glm::vec3& c : centers) c = {x(rng), y(rng), z(rng)};
    engine::Collider* buffer[16];
    // Four of the six layers in use, which is 1334 of the 2000 colliders; those on layers 11 and
    // 13 are left out.
    const unsigned mask = engine::Layers::MaskOf(8) | engine::Layers::MaskOf(9) |
                          engine::Layers::MaskOf(10) | engine::Layers::MaskOf(12);
    long long hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQueries; ++i) {
            const float radius =
                i % 10 == 0 ? 2.0f : 0.6f;  // mostly bomb hit tests, some explosions
            hits += physics->OverlapSphere(centers[i], radius, buffer, 16, mask);
        }
        // Makes the compiler assume memory has been read, so writes to `buffer` cannot be dropped
        // although nothing here looks at its contents.
        benchmark::ClobberMemory();
    }
    // The invariant rate multiplies by the iterations and divides by time, and the invert flips it
    // to seconds per query: a 10 ms iteration shows as 1 microsecond.
    state.counters["per_query"] = benchmark::Counter(
        kQueries, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hits_per_query"] =
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kQueries);
}
BENCHMARK(BM_OverlapSphere2000Colliders)->Unit(benchmark::kMillisecond);

// One fixed step of a track-sized scene where almost nothing moves: 2000 still colliders along
// the track, a kinematic runner sweeping through them and a trigger riding with it. What a step
// costs should follow what moved, not how many colliders the level holds.
void BM_StepTrackWithAMovingRunner(benchmark::State& state) {
    engine::World world;
    auto* physics = world.Add<engine::PhysicsWorld>();
    std::mt19937 rng(4321);
    std::uniform_real_distribution<float> x(-5.0f, 5.0f), y(0.0f, 3.0f), z(0.0f, 400.0f),
        unit(0.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        GameObject* go = Place(world, {x(rng), y(rng), z(rng)});
        go->SetLayer(8 + i % 6);
        if (i % 2 == 0) {
            go->AddComponent<engine::BoxCollider>()->SetSize({1.0f + unit(rng), 1.0f, 0.5f});
        } else {
            go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f + 0.4f * unit(rng));
        }
        if (i % 5 == 0) go->GetComponent<engine::Collider>()->SetIsTrigger(true);
    }
    GameObject* runner = Place(world, {0.0f, 1.0f, 0.0f});
    runner->AddComponent<engine::CapsuleCollider>()->SetRadius(0.4f);
    auto* body = runner->AddComponent<engine::Rigidbody>();
    // Kinematic, so the runner goes where MovePosition sends it instead of being driven by gravity
    // and contacts.
    body->SetIsKinematic(true);
    // Parented to the runner, so moving the one body carries this trigger along without a call of
    // its own.
    GameObject* magnet = world.scene().CreateGameObject("magnet", runner->transform());
    magnet->AddComponent<engine::SphereCollider>()->SetRadius(1.5f);
    magnet->GetComponent<engine::Collider>()->SetIsTrigger(true);
    physics->Step(0.02f);

    float travelled = 0.0f;
    for (auto _ : state) {
        // At 0.2 per 0.02 s step the runner covers 10 units a second, and goes back to the start
        // after about 1950 steps, before the colliders end at 400.
        travelled = travelled > 390.0f ? 0.0f : travelled + 0.2f;
        // Set before the step that is to carry it out. The sine swings x between -3 and 3, inside
        // the 10 wide track.
        body->MovePosition({std::sin(travelled) * 3.0f, 1.0f, travelled});
        physics->Step(0.02f);
    }
    state.counters["per_step"] = benchmark::Counter(
        1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepTrackWithAMovingRunner)->Unit(benchmark::kMicrosecond);

// The Plinko board, a fixed workload so runs can be compared: 20 rows x 11 columns of pins, two
// walls, a floor, and N coins locked to the x-y plane, stepped 600 times at 50 steps per second.
// Reports the median and p99 step time over steps 100..599 and where the coins ended.
void BM_PlinkoBoard(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    std::vector<double> stepMs;
    int above = 0, among = 0, below = 0, asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::PhysicsSettings settings;
        settings.gravity = {0.0f, -9.81f, 0.0f};
        settings.defaultFriction = 1.0f;
        settings.defaultRestitution = 0.0f;
        settings.sleepingEnabled = true;
        settings.collisionMargin = 0.04f;
        auto world = std::make_unique<engine::World>();
        auto* physics = world->Add<engine::PhysicsWorld>(settings);
        for (int r = 0; r < 20; ++r) {
            for (int c = 0; c < 11; ++c) {
                // Odd rows shift by half a column, so their pins sit below the gaps of the row
                // above: even rows span -5 to 5, odd rows -4.5 to 5.5. Heights run from 20 down to
                // 1.
                const float px = static_cast<float>(c) - 5.0f + (r % 2 == 1 ? 0.5f : 0.0f);
                auto* pin = Place(*world, {px, 20.0f - static_cast<float>(r), 0.0f})
                                ->AddComponent<engine::CylinderCollider>();
                pin->SetRadius(0.1f);
                pin->SetHeight(1.0f);
                pin->SetDirection(2);
            }
        }
        // Each wall reaches from y -5 to 95, high enough for the tallest pile: coin 999 starts at
        // 22 + 71 * 0.8 = 78.8.
        for (float side : {-6.0f, 6.0f})
            Place(*world, {side, 45.0f, 0.0f})
                ->AddComponent<engine::BoxCollider>()
                ->SetSize({0.2f, 100.0f, 2.0f});
        Place(*world, {0.0f, -1.0f, 0.0f})
            ->AddComponent<engine::BoxCollider>()
            ->SetSize({14.0f, 0.2f, 2.0f});
        std::vector<engine::Transform*> coinTransforms;
        std::vector<engine::Rigidbody*> bodies;
        for (int i = 0; i < coins; ++i) {
            // Fourteen coins to a row, each nudged by up to 0.05 without a random generator, so
            // rows do not stack exactly: coin 0 starts at x -5.25 and coin 14, one row up, at
            // -5.24. Neighbours stay at least 0.73 apart, more than the 0.7 diameter, so no coins
            // overlap at the start.
            const float cx = -5.2f + static_cast<float>(i % 14) * 0.8f +
                             static_cast<float>((i * 37) % 11 - 5) * 0.01f;
            const float cy = 22.0f + static_cast<float>(i / 14) * 0.8f;
            GameObject* go = Place(*world, {cx, cy, 0.0f});
            auto* shape = go->AddComponent<engine::CylinderCollider>();
            shape->SetRadius(0.35f);
            shape->SetHeight(0.1f);
            shape->SetDirection(2);
            auto* body = go->AddComponent<engine::Rigidbody>();
            body->SetMass(1.0f);
            body->SetDrag(0.1f);
            body->SetAngularDrag(0.1f);
            // Leaves movement in x and y and spin about z, which keeps the coins in the plane of
            // the pins.
            body->SetConstraints(engine::RigidbodyConstraints::FreezePositionZ |
                                 engine::RigidbodyConstraints::FreezeRotationX |
                                 engine::RigidbodyConstraints::FreezeRotationY);
            coinTransforms.push_back(go->transform());
            bodies.push_back(body);
        }
        state.ResumeTiming();

        for (int step = 0; step < 600; ++step) {
            const auto t0 = std::chrono::steady_clock::now();
            physics->Step(0.02f);
            const auto t1 = std::chrono::steady_clock::now();
            // The first two seconds are stepped but not recorded, leaving 500 samples per
            // iteration.
            if (step >= 100)
                stepMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }

        state.PauseTiming();
        // The counts start again in each iteration and describe the last one, while `stepMs` keeps
        // collecting.
        above = among = below = asleep = 0;
        for (std::size_t i = 0; i < coinTransforms.size(); ++i) {
            const float cy = coinTransforms[i]->position().y;
            // The limits lie half a unit outside the pin rows, the highest at 20 and the lowest at
            // 1.
            if (cy > 20.5f) {
                ++above;
            } else if (cy < 0.5f) {
                ++below;
            } else {
                ++among;
            }
            if (bodies[i]->IsSleeping()) ++asleep;
        }
        // Destroyed by hand while timing is paused, and only after the coins are read, since the
        // two vectors hold plain pointers into this world.
        world.reset();
        state.ResumeTiming();
    }
    std::sort(stepMs.begin(), stepMs.end());
    auto at = [&](double q) {
        // Needs sorted, non-empty samples. With 500 of them the median is index 250 and p99 index
        // 495; the min keeps a `q` of 1 inside the vector.
        return stepMs[std::min(stepMs.size() - 1, static_cast<std::size_t>(q * stepMs.size()))];
    };
    state.counters["median_step_ms"] = at(0.5);
    state.counters["p99_step_ms"] = at(0.99);
    state.counters["coins_above"] = above;
    state.counters["coins_among_pins"] = among;
    state.counters["coins_below"] = below;
    state.counters["coins_asleep"] = asleep;
}
BENCHMARK(BM_PlinkoBoard)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
