/*
 * Builds the scene of a player benchmark in three steps: services on the world, gun tuning in the
 * configuration, then the skill manager and the player. The pieces meet through the world and the
 * live configuration rather than through shared state here. The spawned objects belong to the
 * world's scene, so the returned player pointer is valid only while that scene keeps the object.
 */
#include "BenchPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayStage.h"
#include "game/player/GunData.h"
#include "game/player/MainPlayerController.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/SkillConfigs.h"
#include "game/player/SkillManager.h"
#include "game/track/RunnerFollowerBase.h"

namespace bench {

void AddPlayerServices(engine::World& world) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    auto* store = world.Provide(std::make_unique<engine::MemoryKeyValueStore>());
    // Registers the same store under its interface type too, so code that asks for a KeyValueStore
    // finds the memory one.
    world.Expose<engine::KeyValueStore>(store);
    world.Add<engine::Input>();
    world.Add<engine::TweenManager>()->SetTweensCapacity(500, 500);
    world.Add<engine::TimerService>();
    world.Add<engine::PhysicsWorld>();
}

void TuneBenchGun(game::GameConfigs& configs, const BenchGunDef& gun) {
    configs.ProjectileBounceAnimationCurve = {{0, 0, 4, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, -4}};
    configs.ProjectilePlacementReferences = {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
    configs.ProjectileTravelSpeed = gun.travelSpeed;
    configs.GunStatMinPercent = 0.0f;
    configs.GunStatMaxPercent = 100.0f;
    configs.GunMinRateProjectileCount = 0.0f;
    configs.GunMaxRateProjectileCount = gun.maxRateCount;
    // Both ends of the range are equal, so the gun's range stat cannot change how far a bomb
    // flies.
    configs.GunMinRangeDistance = gun.rangeDistance;
    configs.GunMaxRangeDistance = gun.rangeDistance;
    configs.Initialize();
}

game::MainPlayerController* SpawnRunningPlayer(engine::World& world, game::RunnerLevel* level,
                                               const std::shared_ptr<game::SkillConfigs>& skills) {
    engine::GameObject* managers = world.scene().CreateGameObject("Managers");
    auto* skillManager = managers->AddComponent<game::SkillManager>();
    skillManager->skillConfigs = skills;
    skillManager->Initialize();
    engine::GameObject* go =
        world.templates().Instantiate(world.scene(), game::PlayerTemplates::kMainPlayer);
    auto* player = go->GetComponent<game::MainPlayerController>();
    player->Initialize(level);
    player->Prepare(game::GunData(game::GunType::Main, 0, "", "", 0.0f, 100.0f, 50.0f), 0, 0, 0,
                    nullptr);
    skillManager->Prepare(player);
    player->runnerFollower->TeleportToPosition(5.0f, 0.0f);
    player->ChangeStageMode(game::GameplayStage::Runner);
    // Activated last, once the player is prepared, placed on the road and in Runner mode.
    player->SetActiveState(true);
    return player;
}

}  // namespace bench
