// Per-frame simulation cost of a level full of math gates: 30 gates of 4 panels each (10 of the
// gates sliding), built from level text as the game builds them, and the player running through
// them with about 40 projectiles in the air, every skill active, so
// panel hits, explosions and the gates' own tweens all run.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/content/GateContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelDescription.h"
#include "game/content/LevelFile.h"
#include "game/elements/MathGateManager.h"
#include "game/flow/GameConfigs.h"
#include "game/player/GunData.h"
#include "game/player/GunDataCollection.h"
#include "game/player/MainPlayerController.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/SkillConfigs.h"
#include "game/player/SkillManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"

#include "BenchPlayer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kGates = 30;
constexpr int kMovingEvery = 3;  // every third gate slides: 10 of 30

std::string GateLevelText() {
    std::string objects;
    for (int i = 0; i < kGates; ++i) {
        const bool moving = i % kMovingEvery == 0;
        // Sliding gates are two panels wide so they have room to slide; the others span the road.
        const char* width = moving ? "0.75" : "1.5";
        objects += std::string(i ? "," : "") + R"({"template": "MathGate", "distance": )" +
                   std::to_string(30 + i * 25) + R"(, "values": {"GateWidth": )" + width +
                   R"(, "IsMoving": )" + (moving ? "true" : "false") + R"(, "MathGateDatas": [
            {"GateType": "RateMathGateType", "Operation": "Add", "OperationNumber": 5},
            {"GateType": "PowerMathGateType", "Operation": "Substract", "OperationNumber": 50},
            {"GateType": "RangeMathGateType", "Operation": "Add", "OperationNumber": 3, "IsHidden": true},
            {"GateType": "RateMathGateType", "Operation": "Multiply", "OperationNumber": 2}]}})";
    }
    return R"({"roads": [{"kind": "spline", "width": 6, "interpolation": "linear",
               "points": [[0, 0, 0], [0, 0, 900]]}],
               "managers": [{"type": "MathGateManager", "objects": [)" +
           objects + "]}]}";
}

struct GateScene {
    game::GameConfigs configs;
    engine::World world{engine::WorldDef{kFrame}};
    std::shared_ptr<game::SkillConfigs> skills = std::make_shared<game::SkillConfigs>();
    game::MainPlayerController* player = nullptr;
    game::MathGateManager* gates = nullptr;

    GateScene() {
        bench::AddPlayerServices(world);
        // As fast as the throw animation allows, at 10 units a second: a projectile takes a few
        // seconds to catch up with the next gate, so about 40 are in the air at any time.
        configs.EnableMathGateLimit = true;
        bench::TuneBenchGun(configs, {10.0f, 60.0f, 115.0f});
        skills->explosionSkill.explosionParticle = game::PlayerTemplates::kExplosionEffect;

        std::vector<game::GunVisualPrefab> guns(3);
        guns[0].name = "BenchGun0";
        guns[1].name = "BenchGun1";
        guns[2].name = "BenchGun2";
        game::PlayerTemplates::RegisterTemplates(world.templates(), guns);
        game::GateContent::Register(world.templates());

        game::LevelDescription description;
        std::string error;
        if (!game::LevelFile::Parse(GateLevelText(), "bench.json", description, error) ||
            !game::LevelBuilder::Validate(description, world.templates(), error))
            engine::Log::Error("GateBench: {}", error);
        engine::GameObject* root = game::LevelBuilder::Build(description, world.scene());
        auto* level = root->GetComponent<game::RunnerLevel>();
        level->Initialize();
        gates = level->GetManager<game::MathGateManager>();

        player = bench::SpawnRunningPlayer(world, level, skills);
    }
};

void BM_GateLevelFrame(benchmark::State& state) {
    GateScene scene;
    scene.world.StepSeconds(5.0);  // the first volleys are in the air
    int frames = 0;
    long long inFlight = 0;
    for (auto _ : state) {
        scene.world.Step();
        inFlight += scene.player->projectileThrower->ProjectilesInFlight();
        ++frames;
    }
    state.counters["projectilesInFlight"] = static_cast<double>(inFlight) / std::max(frames, 1);
    state.counters["gates"] = static_cast<double>(scene.gates->MathGates().size());
    state.counters["gatesPassed"] = scene.gates->ConsumedGateCount();
}
// 60 s of game time at 60 frames per second: the player passes about 20 of the gates.
BENCHMARK(BM_GateLevelFrame)->Iterations(3600)->Unit(benchmark::kMillisecond);

}  // namespace
