// Frames of the whole game with its screens, render-free: the real game scene from the shipped
// assets, the chase camera on the player, the screens, and the autoplayer playing. One
// iteration is one frame (input, UI pointer, components, tweens, layout of the screens). Also
// the menu at rest and the money counter with a full coin blast in the air.

#include "AllocationCounter.h"
#include "engine/core/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/content/GameScene.h"
#include "game/debug/Autoplayer.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraShakeConfigs.h"
#include "game/ui/CurrencyHudWidget.h"
#include "game/ui/ScreensBuilder.h"
#include "game/ui/ScreensConfigs.h"
#include "game/ui/UIManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

int CountBelow(const engine::Transform* t) {
    int n = 1;
    for (int i = 0; i < t->childCount(); ++i) n += CountBelow(t->GetChild(i));
    return n;
}

double CountObjects(const engine::Scene& scene) {
    int n = 0;
    for (const auto& root : scene.roots()) n += CountBelow(root->transform());
    return n;
}

std::string Asset(const char* relative) {
    return std::string(BLASTLANE_SOURCE_DIR) + "/assets/" + relative;
}

struct GameWorld {
    engine::World world;
    game::GameManager* manager = nullptr;
    game::UIManager* ui = nullptr;
    game::CameraController* camera = nullptr;
    game::Autoplayer* player = nullptr;
    std::string error;

    explicit GameWorld(bool autoplay) {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        if (!engine::InstallEngineServices(world, engine::EngineServicesDef{}, error)) return;
        game::GameSceneDef def;
        def.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        game::GameSceneHandles handles;
        if (!game::BuildGameScene(world, def, handles, error)) return;
        manager = handles.gameManager;

        engine::GameObject* cameraObject = world.scene().CreateGameObject("Main Camera");
        cameraObject->SetTag(engine::Camera::kMainCameraTag);
        cameraObject->AddComponent<engine::Camera>();
        camera = cameraObject->AddComponent<game::CameraController>();
        auto shakes = std::make_shared<game::CameraShakeConfigs>();
        game::CameraShakeConfigs::LoadFromFile(Asset(game::CameraShakeConfigs::kAssetPath),
                                               *shakes);
        camera->cameraShakeConfigs = shakes;

        game::ScreensConfigs screens;
        game::ScreensConfigs::LoadFromFile(Asset(game::ScreensConfigs::kAssetPath), screens);
        ui = game::ScreensBuilder::Build(world.scene(), manager, screens);
        if (autoplay)
            player = world.scene().CreateGameObject("Autoplayer")->AddComponent<game::Autoplayer>();
    }

    bool RunTo(game::GameState state, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (manager->CurrentGameState() == state) return true;
            world.Step();
        }
        return manager->CurrentGameState() == state;
    }

    // The camera follows the level's player (a stand-in running down the track while the
    // level has none) in the framing of the current stage.
    engine::Transform* AimCamera() {
        camera->Initialize();
        game::GameplayController* gameplay = manager->gameplayController.Get();
        engine::GameObject* playerObject = gameplay ? gameplay->MainPlayerObject() : nullptr;
        if (!playerObject) playerObject = world.scene().CreateGameObject("PlayerStandIn");
        camera->SetTarget(playerObject->transform());
        if (gameplay && game::GameConfigs::Instance())
            camera->ApplyFraming(game::CameraFraming::ForStage(gameplay->CurrentStage(), true, true,
                                                               *game::GameConfigs::Instance()));
        return playerObject->transform();
    }
};

void BM_FullLevelFrame(benchmark::State& state) {
    GameWorld game(true);
    if (!game.manager || !game.RunTo(game::GameState::Gameplay)) {
        state.SkipWithError(("the game did not reach Gameplay: " + game.error).c_str());
        return;
    }
    engine::Transform* runner = game.AimCamera();
    const bool standIn = runner->gameObject()->name() == "PlayerStandIn";
    int gameplayFrames = 0;
    std::uint64_t gameplayAllocations = 0;
    int allocatingFrames = 0;
    int freeRun = 0;
    int longestFreeRun = 0;
    for (auto _ : state) {
        if (standIn) runner->Translate(glm::vec3(0.0f, 0.0f, 10.0f / 60.0f));
        const std::uint64_t before = bench::AllocationCount();
        const bool inGameplay = game.manager->CurrentGameState() == game::GameState::Gameplay;
        game.world.Step();
        if (inGameplay && game.manager->CurrentGameState() == game::GameState::Gameplay) {
            ++gameplayFrames;
            const std::uint64_t made = bench::AllocationCount() - before;
            gameplayAllocations += made;
            if (made > 0) {
                ++allocatingFrames;
                freeRun = 0;
            } else {
                longestFreeRun = std::max(longestFreeRun, ++freeRun);
            }
        }
    }
    state.counters["gameplayFrames"] = gameplayFrames;
    // Frames that allocated at all (a pool growing for the first time, a one-off event) and
    // the longest stretch of consecutive gameplay frames that allocated nothing.
    state.counters["allocatingFrames"] = allocatingFrames;
    state.counters["longestAllocationFreeRun"] = longestFreeRun;
    // Heap allocations per frame that began and ended in Gameplay (throws, hits and the
    // hand-overs of a level are part of it; a steady frame should make none).
    state.counters["allocsPerGameplayFrame"] =
        gameplayFrames ? static_cast<double>(gameplayAllocations) / gameplayFrames : 0.0;
    state.counters["playerStandIn"] = standIn;
    state.counters["sceneObjects"] = CountObjects(game.world.scene());
    state.counters["levelsFinished"] = game.player->LevelsFinished();
}
BENCHMARK(BM_FullLevelFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
    GameWorld game(false);
    if (!game.manager || !game.RunTo(game::GameState::Menu)) {
        state.SkipWithError(("the game did not reach Menu: " + game.error).c_str());
        return;
    }
    for (auto _ : state) game.world.Step();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_CoinBlastFrame(benchmark::State& state) {
    GameWorld game(false);
    if (!game.manager || !game.RunTo(game::GameState::Menu)) {
        state.SkipWithError(("the game did not reach Menu: " + game.error).c_str());
        return;
    }
    game::PlayerWallet* wallet = game.manager->MainWallet();
    int frame = 0;
    for (auto _ : state) {
        // A new blast of the widest spread each second, so coins are always in the air.
        if (frame++ % 60 == 0)
            wallet->AddCurrencyWithBlast(game::IncomeData{"bench", 500.0f, false},
                                         glm::vec2(540.0f, 700.0f));
        game.world.Step();
    }
    state.counters["coinsInAir"] = game.ui->currencyHudWidget->FlyingParticleCount();
}
BENCHMARK(BM_CoinBlastFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
