#pragma once
// A headless game for the screens tests: the game's standard engine services (memory store,
// input feeding the UI event system, tweens, timers, headless haptics and browser that record
// what they were asked), the game manager, the gameplay controller with its upgrades, two
// empty levels, and the screens built by ScreensBuilder. Process-wide state the game touches
// is reset around each test.

#include "engine/core/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/HeadlessBrowserBackend.h"
#include "engine/platform/HeadlessHapticsBackend.h"
#include "engine/platform/SystemBrowser.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/economy/UpgradesController.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/ui/FinishSuccessPanel.h"
#include "game/ui/ScreensBuilder.h"
#include "game/ui/ScreensConfigs.h"
#include "game/ui/UIManager.h"
#include "marketing/MarketingConfigs.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screens_test {

class ScreensTestWorld : public ::testing::Test {
protected:
    ScreensTestWorld() : world(engine::WorldDef{1.0 / 60.0}) {
        engine::Canvas::SetScreenSizeSource({});
        engine::Canvas::SetScreenSize(1080, 1920);
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::Shader::ResetGlobals();
        std::string error;
        EXPECT_TRUE(engine::InstallEngineServices(world, engine::EngineServicesDef{}, error))
            << error;
        store = world.Get<engine::MemoryKeyValueStore>();
        input = world.Get<engine::Input>();
        events = world.Get<engine::EventSystem>();
        timers = world.Get<engine::TimerService>();
        tweens = world.Get<engine::TweenManager>();
        hapticsBackend = dynamic_cast<engine::HeadlessHapticsBackend*>(
            &world.Get<engine::HapticsService>()->Backend());
        browser = dynamic_cast<engine::HeadlessBrowserBackend*>(
            &world.Get<engine::SystemBrowser>()->Backend());
        configs.StartingMoney = 100;
    }
    ~ScreensTestWorld() override {
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::Shader::ResetGlobals();
    }

    /// The game and its screens; nothing has run yet (the first Step starts the game).
    void BuildGame() {
        for (const char* name : {"Level01", "Level02"}) {
            world.templates().Register(name,
                                       [name](engine::Scene& scene, engine::Transform* parent) {
                                           return scene.CreateGameObject(name, parent);
                                       });
        }
        levels = game::LevelManager::Instance();
        levels->levelDatas = {{101, "Level01"}, {102, "Level02"}};
        engine::GameObject* root = world.scene().CreateGameObject("Gameplay");
        gameplay = root->AddComponent<game::GameplayController>();
        upgrades = root->AddComponent<game::UpgradesController>();
        upgrades->AllUpgradeItems = game::UpgradesController::CreateAllKinds();
        gameplay->levelManager = levels;
        gameplay->upgradesController = upgrades;
        manager = world.scene().CreateGameObject("GameManager")->AddComponent<game::GameManager>();
        manager->gameConfigs = &configs;
        manager->gameplayController = gameplay;
        stateSub = manager->OnGameStateChanged.Subscribe(
            [this](game::GameState, game::GameState to) { states.push_back(to); });
        ui = game::ScreensBuilder::Build(world.scene(), manager, screensConfigs);
        // Tests of the screens around the finish panel do without its built stages.
        if (withoutFinishStages) ui->finishSuccessPanel->finishPanelStages.clear();
    }

    /// Builds the game and runs it through loading to the first menu.
    void RunToMenu() {
        BuildGame();
        ASSERT_TRUE(
            StepUntil([&] { return manager->CurrentGameState() == game::GameState::Menu; }, 400));
    }

    /// Steps frames until pred holds (checked after each frame); false after maxFrames.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames) {
        return test_support::StepUntil(world, pred, maxFrames);
    }

    /// Clicks a named button through the event system (press and release at its centre).
    bool Click(const std::string& name) { return events->ClickButton(name); }

    /// Presses the primary pointer at a screen point for one frame, as a finger tap.
    void Tap(glm::vec2 screen) {
        input->Press(screen.x, screen.y);
        world.Step();
        input->Release(screen.x, screen.y);
        world.Step();
    }

    const std::vector<engine::HapticPreset>& Vibrations() const { return hapticsBackend->Played(); }

    /// Set before BuildGame: the finish panel gets no stages (it moves on at once).
    bool withoutFinishStages = false;
    engine::LogCapture log;
    game::GameConfigs configs;
    game::ScreensConfigs screensConfigs;
    engine::World world;
    engine::MemoryKeyValueStore* store = nullptr;
    engine::Input* input = nullptr;
    engine::EventSystem* events = nullptr;
    engine::TimerService* timers = nullptr;
    engine::TweenManager* tweens = nullptr;
    engine::HeadlessHapticsBackend* hapticsBackend = nullptr;
    engine::HeadlessBrowserBackend* browser = nullptr;
    game::LevelManager* levels = nullptr;
    game::GameplayController* gameplay = nullptr;
    game::UpgradesController* upgrades = nullptr;
    game::GameManager* manager = nullptr;
    game::UIManager* ui = nullptr;
    std::vector<game::GameState> states;
    engine::Subscription stateSub;
};

}  // namespace screens_test
