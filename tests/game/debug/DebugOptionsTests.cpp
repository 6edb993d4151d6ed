// The game's debug options on the shipped game: what the console lists, and what the level,
// teleport, upgrade, tuning and money options do to the running game.

#include "game/debug/DebugOptions.h"

#include "engine/core/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DebugConsole.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "game/content/GameScene.h"
#include "game/economy/IncomeUpgradeItem.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/RangeUpgradeItem.h"
#include "game/economy/RateUpgradeItem.h"
#include "game/economy/UpgradesController.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "engine/render/TextMesh3D.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameEntryGate.h"
#include "game/player/MainPlayerController.h"
#include "game/presentation/CameraController.h"
#include "game/track/EndingAreaBase.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"
#include "marketing/MarketingConfigs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::DebugOptions;
using game::GameState;

// Builds the shipped game in a world of its own and reaches it through the debug console, the way
// a person using the options would. Tests call RunGameToMenu first, since the manager, level and
// option pointers are null until then; the last test leaves it out on purpose.
class DebugOptionsTest : public ::testing::Test {
protected:
    DebugOptionsTest() : world(engine::WorldDef{1.0 / 60.0}) {
        // Clears the size source before setting a fixed size, so the canvas works with 1080 by
        // 1920 whatever an earlier test had installed.
        engine::Canvas::SetScreenSizeSource({});
        engine::Canvas::SetScreenSize(1080, 1920);
        // The marketing configuration and the shader globals belong to the process and not to the
        // world. They are reset here and again in the destructor, so a test neither inherits
        // values nor leaves any behind.
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::Shader::ResetGlobals();
        std::string error;
        EXPECT_TRUE(engine::InstallEngineServices(world, engine::EngineServicesDef{}, error))
            << error;
        console = world.Get<engine::DebugConsole>();
    }
    ~DebugOptionsTest() override {
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::Shader::ResetGlobals();
    }

    // The shipped game, run through loading to its first menu.
    void RunGameToMenu() {
        // Builds the scene from the real asset folder, then steps until the menu shows. The limit
        // of 600 steps at 1/60 second is 10 seconds of game time; the assertion after the loop
        // tells a timeout from success.
        game::GameSceneDef def;
        def.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        game::GameSceneHandles handles;
        std::string error;
        ASSERT_TRUE(game::BuildGameScene(world, def, handles, error)) << error;
        manager = handles.gameManager;
        for (int i = 0; i < 600 && manager->CurrentGameState() != GameState::Menu; ++i)
            world.Step();
        ASSERT_EQ(manager->CurrentGameState(), GameState::Menu);
        // Read only once the menu is up, when the scene has been built and has run its loading.
        levels = game::LevelManager::InstanceIfExists();
        options = DebugOptions::Current();
        ASSERT_NE(options, nullptr);
    }

    std::vector<std::string> names_of_category(const char* category) {
        std::vector<std::string> out;
        for (engine::DebugOption* o : console->OptionsInCategory(category)) out.push_back(o->Name());
        return out;
    }

    engine::DebugOption& Option(const char* name) {
        engine::DebugOption* option = console->FindOption(name);
        EXPECT_NE(option, nullptr) << name;
        // Static, because the returned reference must stay valid after the function ends. The
        // container comes first, as the option is constructed with it.
        static engine::DebugOptionContainer missing("missing");
        static engine::DebugOption none(missing, "none", "", engine::DebugOption::ActionBinding{});
        return option ? *option : none;
    }

    // Declared before the world, so it is constructed earlier and destroyed later, and can catch
    // messages from the world's whole life.
    engine::LogCapture log;
    engine::World world;
    engine::DebugConsole* console = nullptr;
    game::GameManager* manager = nullptr;
    game::LevelManager* levels = nullptr;
    DebugOptions* options = nullptr;
};

// Compares names and order, so adding, renaming or moving an option in a listed category means
// updating these lists.
TEST_F(DebugOptionsTest, GameSceneListsTheOptionsByCategory) {
    RunGameToMenu();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->Categories(),
              (std::vector<std::string>{"Main Controls", "Level", "Mini Game", "Teleportation", "Upgrades",
                                        "Gameplay - Main Player", "Camera", "Cheats"}));
    auto names = [&](const char* category) {
        std::vector<std::string> out;
        for (engine::DebugOption* o : console->OptionsInCategory(category)) out.push_back(o->Name());
        return out;
    };
    EXPECT_EQ(names("Main Controls"), (std::vector<std::string>{"ResetSaveData", "HardRestart"}));
    EXPECT_EQ(names("Level"), (std::vector<std::string>{"JumpToLevel", "ReloadCurrentLevel"}));
    EXPECT_EQ(names("Upgrades"),
              (std::vector<std::string>{"SetPowerUpgradeLevel", "SetRateUpgradeLevel",
                                        "SetRangeUpgradeLevel", "SetIncomeUpgradeLevel"}));
    EXPECT_EQ(names("Camera"), (std::vector<std::string>{"Distance", "Height", "PanAngle",
                                                         "TiltAngle", "PositionClampFactor"}));
    // The kind decides which accessors apply: Int options go through SetInt and GetInt, Float ones
    // through SetFloat and GetFloat, and actions through Invoke.
    EXPECT_EQ(Option("PositionClampFactor").Kind(), engine::DebugOptionKind::Int);
    EXPECT_EQ(Option("TiltAngle").Kind(), engine::DebugOptionKind::Float);
    EXPECT_EQ(Option("AddMoney_500K").Kind(), engine::DebugOptionKind::Action);

    // The options leave the console with the game manager's object.
    world.scene().Destroy(manager->gameObject());
    // A step runs between Destroy and the check, so the options need not disappear within the call
    // itself.
    world.Step();
    EXPECT_TRUE(console->Categories().empty());
}

// Each option moves its own item, upward by bought steps and downward by debug steps; 0 and 1
// both mean level 1.
TEST_F(DebugOptionsTest, UpgradeOptionsSetTheirItemsLevel) {
    RunGameToMenu();
    auto* upgrades = manager->gameplayController->upgradesController.Get();
    ASSERT_NE(upgrades, nullptr);
    // Pairs each option with the item it should move. All four run through the same steps, so an
    // option bound to the wrong item shows up as a level that did not change.
    const struct {
        const char* option;
        game::UpgradeItemBase* item;
    } items[] = {
        {"SetPowerUpgradeLevel", upgrades->GetUpgradeItem<game::PowerUpgradeItem>()},
        {"SetRateUpgradeLevel", upgrades->GetUpgradeItem<game::RateUpgradeItem>()},
        {"SetRangeUpgradeLevel", upgrades->GetUpgradeItem<game::RangeUpgradeItem>()},
        {"SetIncomeUpgradeLevel", upgrades->GetUpgradeItem<game::IncomeUpgradeItem>()},
    };
    // Left is the number written, right the level expected. The order mixes rises and falls, and
    // -7 follows a step that already ended on level 1, so it must change nothing and raise no
    // event.
    const struct {
        int written;
        int level;
    } steps[] = {{5, 5}, {3, 3}, {0, 1}, {4, 4}, {1, 1}, {-7, 1}, {2, 2}};
    for (const auto& entry : items) {
        ASSERT_NE(entry.item, nullptr) << entry.option;
        int changes = 0;
        auto sub = entry.item->OnUpgraded.Subscribe([&](game::UpgradeItemBase*, int) { ++changes; });
        // The starting level is read and not assumed, since the event count depends on it.
        int expectedChanges = 0, previous = entry.item->ReadableLevelIndex();
        for (const auto& step : steps) {
            ASSERT_TRUE(Option(entry.option).SetInt(step.written));
            EXPECT_EQ(entry.item->ReadableLevelIndex(), step.level)
                << entry.option << " <- " << step.written;
            // Reading back gives the level reached and not the number written: after writing 0 the
            // option reads 1.
            EXPECT_EQ(Option(entry.option).GetInt(), step.level);
            // One event is due for each level passed, up or down. Starting from level 1 the moves
            // are 4, 2, 2, 3, 3, 0 and 1, which makes 15 events.
            expectedChanges += std::abs(step.level - previous);
            previous = step.level;
        }
        EXPECT_EQ(changes, expectedChanges) << entry.option << ": one event per level step";
    }
}

// The option counts levels from 1 and the level manager from 0, so writing 3 stores index 2 and
// reads back as 3.
TEST_F(DebugOptionsTest, JumpToLevelStoresTheIndexAndReloads_ZeroOrNegativeChangeNothing) {
    RunGameToMenu();
    int built = 0;
    // Subscribed after the menu is reached, so the level built during loading is not counted and
    // one jump must give exactly 1.
    auto sub = levels->OnRunnerLevelCreated.Subscribe([&](game::RunnerLevel*) { ++built; });
    EXPECT_EQ(Option("JumpToLevel").GetInt(), 1);

    ASSERT_TRUE(Option("JumpToLevel").SetInt(3));
    EXPECT_EQ(levels->LinearLevelIndex(), 2);
    EXPECT_EQ(Option("JumpToLevel").GetInt(), 3);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(levels->CurrentLevelUniqueID(), levels->GetCurrentLevelData(2)->ID);
    // Shows that the first and third levels have different IDs; otherwise the check above could
    // pass without the level having changed.
    EXPECT_NE(levels->GetCurrentLevelData(2)->ID, levels->GetCurrentLevelData(0)->ID);

    for (int value : {0, -1, -40}) {
        // The result of SetInt is left unchecked; what counts is that neither the index nor the
        // number of built levels moves.
        Option("JumpToLevel").SetInt(value);
        EXPECT_EQ(levels->LinearLevelIndex(), 2) << value;
        EXPECT_EQ(built, 1) << value;
    }
    // Writing the options back must not reload the level.
    options->ForceApply();
    EXPECT_EQ(built, 1);
}

// Distances are measured along the whole chain of roads. The expected places are worked out from
// the road manager and not written as numbers, so changing the first level's layout does not upset
// the test.
TEST_F(DebugOptionsTest, TeleportsPutThePlayerBeforeTheEndingStretches) {
    RunGameToMenu();
    auto* gameplay = manager->gameplayController.Get();
    ASSERT_NE(gameplay->MainPlayerController(), nullptr);
    game::RunnerFollowerBase* follower = gameplay->MainPlayerController()->runnerFollower.Get();
    game::RoadManager* roads = levels->CurrentRunnerLevelInstance()->roadManager.Get();
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(roads->PreEndingRoad(), nullptr);
    ASSERT_NE(roads->EndingRoad(), nullptr);
    float preStart = 0, preEnd = 0, endStart = 0, endEnd = 0;
    roads->GetStartEndDistanceForRoad(roads->PreEndingRoad(), preStart, preEnd);
    roads->GetStartEndDistanceForRoad(roads->EndingRoad(), endStart, endEnd);

    ASSERT_TRUE(Option("TeleportToPreEnding").Invoke());
    // The follower stands 5 units before the pre-ending road begins; for the ending below the gap
    // is 1 unit.
    EXPECT_FLOAT_EQ(follower->ActiveRoadDistance(), preStart - 5.0f);
    const glm::vec3 there = follower->transform()->position();
    const glm::vec3 point = roads->GetRoadPoint(preStart - 5.0f).Position;
    // Only x and z are compared with the road point, so a difference in height does not fail the
    // test.
    EXPECT_NEAR(there.x, point.x, 1e-3f);
    EXPECT_NEAR(there.z, point.z, 1e-3f);

    ASSERT_TRUE(Option("TeleportToEnding").Invoke());
    EXPECT_FLOAT_EQ(follower->ActiveRoadDistance(), endStart - 1.0f);
}

// Needs a level without a mini-game and one with exactly one. It starts on the first level for the
// former and jumps to "Level11" for the latter.
TEST_F(DebugOptionsTest, MiniGameOptionsAddExperienceAndTeleportBeforeTheMiniGame) {
    RunGameToMenu();
    EXPECT_EQ(names_of_category("Mini Game"),
              (std::vector<std::string>{"AddXPToMiniGames_5K", "AddXPToMiniGames_500K"}));
    // Invoke returns true even though nothing could be given experience; the log message is the
    // only sign of it.
    ASSERT_TRUE(Option("AddXPToMiniGames_5K").Invoke());  // the first level has none
    EXPECT_TRUE(log.Contains("no mini-game"));
    // Searches by prefab name, so the level may move within the list. -1 means not found and is
    // refused before the jump.
    int index = -1;
    for (int i = 0; i < static_cast<int>(levels->levelDatas.size()); ++i)
        if (levels->levelDatas[static_cast<std::size_t>(i)].LevelPrefab == "Level11") index = i;
    ASSERT_GE(index, 0);
    // The list index counts from 0 and the option from 1, hence the + 1.
    ASSERT_TRUE(Option("JumpToLevel").SetInt(index + 1));
    // Fetched after the jump, because the jump builds a new level and a pointer taken earlier
    // would refer to the old one.
    game::RunnerLevel* level = levels->CurrentRunnerLevelInstance();
    ASSERT_EQ(level->AllMiniGames().size(), 1u);
    game::MiniGameBase* miniGame = level->AllMiniGames()[0].Get();

    // With the shipped thresholds (100 a level, ten levels) 5000 reaches the top at once, and
    // a maxed mini-game takes no more.
    ASSERT_TRUE(Option("AddXPToMiniGames_5K").Invoke());
    // The amount is kept in full, not cut down to what the top level needs.
    EXPECT_EQ(miniGame->CurrentXP(), 5000);
    EXPECT_TRUE(miniGame->IsLevelMaxed());
    EXPECT_EQ(miniGame->entryGate->levelText->text(), "MAX");
    ASSERT_TRUE(Option("AddXPToMiniGames_500K").Invoke());
    // Still 5000 and not 505000: a maxed mini-game ignores further experience, while the action
    // itself reports success.
    EXPECT_EQ(miniGame->CurrentXP(), 5000);

    auto* gameplay = manager->gameplayController.Get();
    game::RunnerFollowerBase* follower = gameplay->MainPlayerController()->runnerFollower.Get();
    ASSERT_TRUE(Option("TeleportToNextMiniGame").Invoke());
    EXPECT_FLOAT_EQ(follower->ActiveRoadDistance(), miniGame->GameAreaStartDistance() - 5.0f);
    // On the mini-game's road there is no mini-game ahead any more.
    follower->TeleportToPosition(miniGame->GameAreaStartDistance() + 1.0f);
    ASSERT_TRUE(Option("TeleportToNextMiniGame").Invoke());
    // The follower stays where it was put, 1 unit into the game area, and is not sent back to the
    // same mini-game.
    EXPECT_FLOAT_EQ(follower->ActiveRoadDistance(), miniGame->GameAreaStartDistance() + 1.0f);
}

TEST_F(DebugOptionsTest, MoneyCheatAddsTheWholeAmountToTheMainWallet) {
    RunGameToMenu();
    // A raised income upgrade must not scale cheat money.
    Option("SetIncomeUpgradeLevel").SetInt(4);
    game::PlayerWallet* wallet = manager->MainWallet();
    // Read after the upgrade was set, so the differences below come from the cheats alone.
    const float before = wallet->CurrencyAmount();
    ASSERT_TRUE(Option("AddMoney_5K").Invoke());
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), before + 5000.0f);
    ASSERT_TRUE(Option("AddMoney_500K").Invoke());
    // Both amounts add up: 5000 + 500000 = 505000 above the starting sum.
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), before + 505000.0f);
}

// Each write must reach the object that the running game reads, so the checks look at the live
// configuration and camera and not at the option's own value.
TEST_F(DebugOptionsTest, TuningOptionsWriteTheLiveConfigurationAndTheCamera) {
    RunGameToMenu();
    game::GameConfigs* live = game::GameConfigs::Instance();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(Option("MainPlayerRunnerForwardSpeed").SetFloat(13.5f));
    EXPECT_FLOAT_EQ(live->MainPlayerRunnerForwardSpeed, 13.5f);
    ASSERT_TRUE(Option("MainPlayerInputRadiusInInch").SetFloat(0.75f));
    EXPECT_FLOAT_EQ(live->MainPlayerInputRadiusInInch, 0.75f);

    game::CameraController* camera = manager->gameplayController->cameraController.Get();
    ASSERT_TRUE(Option("Distance").SetFloat(11.0f));
    ASSERT_TRUE(Option("PositionClampFactor").SetInt(40));
    EXPECT_FLOAT_EQ(camera->distance, 11.0f);
    // No step runs between the write and this check, so the camera's current distance has to
    // follow the option at once.
    EXPECT_FLOAT_EQ(camera->CurrentDistance(), 11.0f);  // snapped, not eased
    EXPECT_EQ(camera->positionClampFactor, 40);
}

// Without a game every option logs and does nothing.
TEST_F(DebugOptionsTest, OptionsWithoutAGameDoNothing) {
    // Made directly, with no scene built, so there is no game manager or camera for the options to
    // find.
    DebugOptions bare;
    // Walks the container and not a list of names, so a newly added option is covered without a
    // change here.
    for (const auto& option : bare.Container().Options()) {
        switch (option->Kind()) {
            // Invoke reports that the action ran, and not that it had an effect, so true is
            // expected even without a game.
            case engine::DebugOptionKind::Action: EXPECT_TRUE(option->Invoke()); break;
            case engine::DebugOptionKind::Int:
                // With nothing to read from, the number getters give 0. The writes after them have
                // no expected result; they must simply return.
                EXPECT_EQ(option->GetInt(), 0) << option->Name();
                option->SetInt(4);
                break;
            case engine::DebugOptionKind::Float:
                EXPECT_EQ(option->GetFloat(), 0.0f) << option->Name();
                option->SetFloat(2.0f);
                break;
            // An option of a kind not handled above fails by name, so a new kind cannot slip past
            // this test.
            default: ADD_FAILURE() << option->Name();
        }
    }
    EXPECT_TRUE(log.Contains("no game manager"));
    EXPECT_TRUE(log.Contains("no camera controller"));
}

}  // namespace
