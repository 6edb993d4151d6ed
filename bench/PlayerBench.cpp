// Per-frame simulation cost of the player at work: running a long straight road, throwing at
// 10 bombs a second with about 40 projectiles in flight, 200 targets along the track (most beside
// the lane, two in it, so hit tests, hits and explosions all run), every skill active.

#include "AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/GameConfigs.h"
#include "game/player/GunData.h"
#include "game/player/GunDataCollection.h"
#include "game/player/IEnemy.h"
#include "game/player/MainPlayerController.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/player/SkillConfigs.h"
#include "game/player/SkillManager.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"

#include "BenchPlayer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A target that takes hits and stands for ever.
class StandingEnemy : public engine::Component, public game::IEnemy {
public:
    float taken = 0.0f;
    void TakeDamage(float damage) override { taken += damage; }
};

struct PlayerScene {
    game::GameConfigs configs;
    engine::World world{engine::WorldDef{kFrame}};
    std::shared_ptr<game::SkillConfigs> skills = std::make_shared<game::SkillConfigs>();
    game::MainPlayerController* player = nullptr;

    PlayerScene() {
        bench::AddPlayerServices(world);
        // Rate percent 100 of 0..100 is 10 shots a second (one every 6 or 7 frames at 60 frames
        // a second, since time past an interval is not caught up); range 115 at speed 20 is 5.75 s.
        bench::TuneBenchGun(configs, {20.0f, 10.0f, 115.0f});
        skills->explosionSkill.explosionParticle = game::PlayerTemplates::kExplosionEffect;

        std::vector<game::GunVisualPrefab> guns(3);
        guns[0].name = "BenchGun0";
        guns[1].name = "BenchGun1";
        guns[2].name = "BenchGun2";
        game::PlayerTemplates::RegisterTemplates(world.templates(), guns);

        game::RunnerLevel* level = BuildLevel(800.0f);
        PlaceTargets(200, 600.0f);

        player = bench::SpawnRunningPlayer(world, level, skills);
    }

    game::RunnerLevel* BuildLevel(float length) {
        engine::GameObject* root = world.scene().CreateGameObject("Level");
        auto* level = root->AddComponent<game::RunnerLevel>();
        engine::GameObject* roads =
            world.scene().CreateGameObject("RoadManager", root->transform());
        level->roadManager = roads->AddComponent<game::RoadManager>();
        engine::GameObject* road = world.scene().CreateGameObject("Road", roads->transform());
        auto* spline = road->AddComponent<engine::SplineComputer>();
        spline->SetType(engine::SplineComputer::Type::Linear);
        const std::vector<engine::SplinePoint> points = {
            engine::SplinePoint(glm::vec3(0.0f), 6.0f),
            engine::SplinePoint(glm::vec3(0, 0, length), 6.0f)};
        spline->SetPoints(points, engine::SplineComputer::Space::Local);
        road->AddComponent<game::GenericSplineRoad>()->roadSpline = spline;
        level->Initialize();
        return level;
    }

    void PlaceTargets(int count, float along) {
        const int enemyLayer = engine::Layers::NameToLayer("Enemy");
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = world.scene().CreateGameObject("Target");
            go->SetLayer(enemyLayer);
            // They stand beside the lane, where every hit test has them close by; two stand in it
            // and take the hits (and the explosions) while the player closes in on them.
            const float x = i % 100 == 50 ? 0.0f : (i % 2 == 0 ? 2.2f : -2.2f);
            go->transform()->SetPosition(
                glm::vec3(x, 0.5f, 20.0f + along * static_cast<float>(i) / count));
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->SetSize(glm::vec3(0.8f));
            box->SetIsTrigger(true);
            go->AddComponent<StandingEnemy>();
        }
    }
};

void BM_PlayerThrowingWithTargets(benchmark::State& state) {
    PlayerScene scene;
    scene.world.StepSeconds(5.0);  // the first volleys are in the air
    int frames = 0;
    long long inFlight = 0;
    int maxInFlight = 0;
    const std::uint64_t allocationsBefore = bench::AllocationCount();
    const int half = static_cast<int>(state.max_iterations / 2);
    std::uint64_t allocationsAtHalf = allocationsBefore;
    int allocatingFrames = 0;
    for (auto _ : state) {
        if (frames == half) allocationsAtHalf = bench::AllocationCount();
        const std::uint64_t before = bench::AllocationCount();
        scene.world.Step();
        if (bench::AllocationCount() != before) ++allocatingFrames;
        const int n = scene.player->projectileThrower->ProjectilesInFlight();
        inFlight += n;
        maxInFlight = std::max(maxInFlight, n);
        ++frames;
    }
    state.counters["projectilesInFlight"] = static_cast<double>(inFlight) / std::max(frames, 1);
    state.counters["maxInFlight"] = maxInFlight;
    // Heap allocations per frame. The pools (projectiles, explosion effects, particle lists)
    // still grow in the first half while the number in the air climbs to its peak; the second
    // half shows the steady state.
    state.counters["allocsPerFrame"] =
        static_cast<double>(bench::AllocationCount() - allocationsBefore) / std::max(frames, 1);
    state.counters["allocatingFrames"] = allocatingFrames;
    state.counters["allocsPerFrameSecondHalf"] =
        static_cast<double>(bench::AllocationCount() - allocationsAtHalf) /
        std::max(frames - half, 1);
}
// 60 s of game time at 60 frames per second.
BENCHMARK(BM_PlayerThrowingWithTargets)->Iterations(3600)->Unit(benchmark::kMillisecond);

// The runner's own animation per frame: the body animator (run cycle, IK to the gun) and the
// gun hand's animator (throws), stepped as the frame loop steps them, while the player runs
// and throws.
void BM_RunnerAnimationFrame(benchmark::State& state) {
    PlayerScene scene;
    scene.world.StepSeconds(1.0);
    engine::Animator* body = scene.player->playerAnimatorController->animator.Get();
    engine::Animator* hand = scene.player->handAnimator.Get();
    if (!body || !hand) {
        state.SkipWithError("the player has no animators");
        return;
    }
    for (auto _ : state) {
        body->Step(static_cast<float>(kFrame));
        hand->Step(static_cast<float>(kFrame));
    }
}
BENCHMARK(BM_RunnerAnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
