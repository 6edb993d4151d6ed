// Per-frame simulation cost of a level full of track elements: 20 patrolling enemies, 10 year
// item rows of 5 items and 20 turning obstacles along the road, with the player running and
// throwing so that about 40 projectiles are in flight and hitting rows and enemies.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/content/GameContent.h"
#include "game/content/YearEnemyObstacleContent.h"
#include "game/elements/EnemyManager.h"
#include "game/elements/ObstacleManager.h"
#include "game/elements/ObstacleStatic.h"
#include "game/elements/SimpleEnemy.h"
#include "game/elements/YearItemController.h"
#include "game/elements/YearItemManager.h"
#include "game/flow/GameConfigs.h"
#include "game/player/GunData.h"
#include "game/player/GunDataCollection.h"
#include "game/player/MainPlayerController.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/SkillConfigs.h"
#include "game/player/SkillManager.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include "BenchPlayer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;
using Content = game::YearEnemyObstacleContent;

struct ElementsScene {
    game::GameConfigs configs;
    engine::World world{engine::WorldDef{kFrame}};
    std::shared_ptr<game::SkillConfigs> skills = std::make_shared<game::SkillConfigs>();
    game::MainPlayerController* player = nullptr;
    game::RunnerLevel* level = nullptr;

    ElementsScene() {
        bench::AddPlayerServices(world);
        // 10 throws a second flying 150 units at 20 units a second, some stopped by hits: about 40
        // in the air.
        bench::TuneBenchGun(configs, {20.0f, 10.0f, 150.0f});
        std::vector<game::GunVisualPrefab> guns(1);
        guns[0].name = "BenchGun0";
        game::PlayerTemplates::RegisterTemplates(world.templates(), guns);
        game::GameContent::RegisterTemplates(world.templates());

        level = BuildLevel(900.0f);
        engine::Transform* rows = Manager<game::YearItemManager>("YearItemManager");
        engine::Transform* enemies = Manager<game::EnemyManager>("EnemyManager");
        engine::Transform* obstacles = Manager<game::ObstacleManager>("ObstacleManager");
        // Health to outlast the run. Most rows stand beside the lane, where every hit test has
        // them close by, and two in it; the enemies patrol across it, so hits keep coming while
        // most bombs fly their full range; the obstacles turn beside it.
        for (int i = 0; i < 10; ++i) {
            const float offset = i % 5 == 2 ? 0.0f : (i % 2 ? 0.6f : -0.6f);
            auto* row = Place(Content::kYearItemRow, rows, 40.0f + 80.0f * i, offset)
                            ->GetComponent<game::YearItemController>();
            row->itemCount = 5;
            row->maxHealthArray = {1e6f};
        }
        for (int i = 0; i < 20; ++i) {
            auto* enemy = Place(Content::kEnemy, enemies, 60.0f + 40.0f * i, 0.0f)
                              ->GetComponent<game::SimpleEnemy>();
            enemy->_maxHealth = 1e6f;
            enemy->moveSpeed = 1.5f;
            enemy->start = glm::vec3(-3.0f, 0.0f, 0.0f);
            enemy->end = glm::vec3(3.0f, 0.0f, 0.0f);
            enemy->ease = "InOutSine";
        }
        for (int i = 0; i < 20; ++i)
            Place(Content::kObstacleSpinner, obstacles, 50.0f + 40.0f * i, i % 2 ? 0.95f : -0.95f);
        level->RefreshLevel();
        level->Initialize();

        player = bench::SpawnRunningPlayer(world, level, skills);
    }

    template <typename T>
    engine::Transform* Manager(const char* name) {
        engine::GameObject* go = world.scene().CreateGameObject(name, level->transform());
        go->AddComponent<T>();
        return go->transform();
    }

    engine::GameObject* Place(const char* templateName, engine::Transform* manager, float distance,
                              float offset) {
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), templateName, manager);
        auto* placement = go->AddComponent<game::RunnerLevelObjectTransform>();
        placement->roadDistance = distance;
        placement->roadOffset = offset;
        placement->objectWidth = 1.0f;
        return go;
    }

    game::RunnerLevel* BuildLevel(float length) {
        engine::GameObject* root = world.scene().CreateGameObject("Level");
        auto* runnerLevel = root->AddComponent<game::RunnerLevel>();
        engine::GameObject* roads =
            world.scene().CreateGameObject("RoadManager", root->transform());
        runnerLevel->roadManager = roads->AddComponent<game::RoadManager>();
        engine::GameObject* road = world.scene().CreateGameObject("Road", roads->transform());
        auto* spline = road->AddComponent<engine::SplineComputer>();
        spline->SetType(engine::SplineComputer::Type::Linear);
        const std::vector<engine::SplinePoint> points = {
            engine::SplinePoint(glm::vec3(0.0f), 8.0f),
            engine::SplinePoint(glm::vec3(0, 0, length), 8.0f)};
        spline->SetPoints(points, engine::SplineComputer::Space::Local);
        road->AddComponent<game::GenericSplineRoad>()->roadSpline = spline;
        return runnerLevel;
    }
};

void BM_TrackElementsFrame(benchmark::State& state) {
    ElementsScene scene;
    scene.world.StepSeconds(5.0);  // the first volleys are in the air
    long long inFlight = 0;
    int frames = 0;
    for (auto _ : state) {
        scene.world.Step();
        inFlight += scene.player->projectileThrower->ProjectilesInFlight();
        ++frames;
    }
    state.counters["projectilesInFlight"] = static_cast<double>(inFlight) / std::max(frames, 1);
    state.counters["knockBacks"] = scene.player->KnockBackCount();
}
// 40 s of game time at 60 frames per second: the player passes most of the elements.
BENCHMARK(BM_TrackElementsFrame)->Iterations(2400)->Unit(benchmark::kMillisecond);

}  // namespace
