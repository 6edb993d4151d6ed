// What the shipped game sends to analytics from its real flow: level events with the readable
// level and id, money transactions from wallet changes, the upgrade tap, the level reported at a
// debug level jump, and the store-review prompt in the menu of a later level.

#include "engine/core/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Shader.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryEventStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/content/GameScene.h"
#include "game/debug/Autoplayer.h"
#include "game/debug/DebugOptions.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/UpgradeItemBase.h"
#include "game/economy/UpgradeItemWidget.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "marketing/LogLevel.h"
#include "marketing/MarketingConfigs.h"
#include "marketing/SDKLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::GameState;
using VornGames::Marketing::Utilities::LogLevel;
using VornGames::Marketing::Utilities::SDKLog;

// Runs the shipped scene in an engine::World whose analytics go to a memory event store, so a test
// can act through the game manager and then read back what was recorded. Every test calls
// RunGameToMenu before it uses manager or levels, because both stay null until then.
class GameAnalyticsTest : public ::testing::Test {
protected:
    // Screen size, marketing configuration and shader globals are process-wide, so they are set
    // here before the scene is built and do not depend on the test that ran before.
    GameAnalyticsTest() : world(engine::WorldDef{1.0 / 60.0}) {
        engine::Canvas::SetScreenSizeSource({});
        engine::Canvas::SetScreenSize(1080, 1920);
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::Shader::ResetGlobals();
        std::string error;
        EXPECT_TRUE(engine::InstallEngineServices(world, engine::EngineServicesDef{}, error))
            << error;
        // The world owns the store and events only borrows it. Exposing it as engine::EventStore
        // is what lets code that asks for the interface reach the object the tests read.
        events = world.Provide(std::make_unique<engine::MemoryEventStore>());
        world.Expose<engine::EventStore>(events);
        store = world.Get<engine::KeyValueStore>();
    }
    // Puts back the shared state for the next test, including the log level that RunGameToMenu
    // raises to Info. The members are destroyed after this body, so the world is still alive while
    // it runs.
    ~GameAnalyticsTest() override {
        VornGames::Marketing::MarketingConfigs::ResetInstance();
        engine::Shader::ResetGlobals();
        SDKLog::SetLogLevel(LogLevel::Error);
    }

    // Builds the scene from the assets in the source tree and steps the world until the game
    // itself reaches the menu. It returns void because the ASSERT macros need that.
    void RunGameToMenu() {
        game::GameSceneDef def;
        def.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        game::GameSceneHandles handles;
        std::string error;
        ASSERT_TRUE(game::BuildGameScene(world, def, handles, error)) << error;
        manager = handles.gameManager;
        // The bound of 600 steps, ten seconds at 1/60 each, turns a game that never reaches the
        // menu into a failed assertion below instead of an endless loop.
        for (int i = 0; i < 600 && manager->CurrentGameState() != GameState::Menu; ++i)
            world.Step();
        ASSERT_EQ(manager->CurrentGameState(), GameState::Menu);
        levels = game::LevelManager::InstanceIfExists();
        SDKLog::SetLogLevel(LogLevel::Info);
        // Drops whatever was recorded during startup, so exact comparisons and index 0 in the
        // tests refer to events sent from the menu onwards.
        events->Clear();
    }

    // The finish panel's continue: the next level's menu (its stages wait for a player, so the
    // test hands over as the panel's last stage does).
    void StepToNextMenu() {
        // The state is checked after the thirty frames so that the finish is not triggered a
        // second time when the menu has already come back.
        world.StepFrames(30);
        if (manager->CurrentGameState() != GameState::Menu) manager->FullyFinishGameplay();
        world.StepFrames(2);
        ASSERT_EQ(manager->CurrentGameState(), GameState::Menu);
    }

    // Rows of one service and call, as "name|level|level id|parameters".
    std::vector<std::string> Rows(const std::string& sdk, const std::string& call) const {
        // A record without a level leaves its field empty, and so does one without a name: a
        // nameless event of level 1 starts with "|1|".
        std::vector<std::string> out;
        for (const auto& r : events->Records())
            if (r.sdk == sdk && r.call == call)
                out.push_back(r.name + "|" + (r.level ? std::to_string(*r.level) : "") + "|" +
                              r.levelId + "|" + r.parameters);
        return out;
    }
    // Filters by call alone, so transactions of all services would show up here. The level and
    // both amounts are dereferenced without a check, which makes them required on every
    // transaction record.
    std::vector<std::string> Transactions() const {
        std::vector<std::string> out;
        for (const auto& r : events->Records())
            if (r.call == "transaction")
                out.push_back(
                    std::to_string(*r.level) + "|" + std::to_string(*r.transactionAmount) + "|" +
                    std::to_string(*r.transactionFinalAmount) + "|" + r.transactionSource);
        return out;
    }
    // Takes the zero-based linear index, one less than the readable level in the events:
    // LevelId(3) is the id that goes with level 4.
    std::string LevelId(int linearIndex) const {
        return std::to_string(levels->GetCurrentLevelData(linearIndex)->ID);
    }

    // Declared before world and therefore destroyed after it, so the capture is still in place
    // while the world shuts down.
    engine::LogCapture log;
    engine::World world;
    engine::MemoryEventStore* events = nullptr;
    engine::KeyValueStore* store = nullptr;
    game::GameManager* manager = nullptr;
    game::LevelManager* levels = nullptr;
};

// Wins the first level and loses the second, which covers both outcomes in one run and shows that
// the level number moves on between them.
TEST_F(GameAnalyticsTest, ALevelPlayedThroughReportsItsStartAndEndWithTheReadableLevelAndId) {
    RunGameToMenu();
    const std::string id1 = LevelId(0);
    manager->StartGameplay();
    manager->gameplayController->FinishGameplay(true);
    StepToNextMenu();
    manager->StartGameplay();
    manager->gameplayController->FinishGameplay(false);

    const std::string id2 = LevelId(1);
    EXPECT_EQ(Rows("ByteBrew", "progression_event"),
              (std::vector<std::string>{"started|1|" + id1 + "|", "completed|1|" + id1 + "|",
                                        "started|2|" + id2 + "|", "failed|2|" + id2 + "|"}));
    // Two levels were finished but only the won one may appear here, hence a single row. These
    // events carry no name, so the row begins with the separator.
    const auto kestrel = Rows("Kestrel", "level_completed");
    ASSERT_EQ(kestrel.size(), 1u);
    EXPECT_EQ(kestrel[0], "|1|" + id1 + R"(|{"strings":{"level_id":")" + id1 +
                              R"("},"ints":{"PreEndingBlockReadableIndex":-1}})");
    EXPECT_EQ(Rows("Kestrel", "level_started")[0],
              "|1|" + id1 + R"(|{"strings":{"level_id":")" + id1 + R"("}})");
}

// Amount and final balance are each cut to whole units from the float values, not summed from
// already cut amounts. The 50 without a source has no row of its own but still counts in the next
// balance: 12.9 + 50 + 0.1 = 63.0 above the start.
TEST_F(GameAnalyticsTest, WalletChangesWithASourceBecomeTransactionsInWholeUnits) {
    RunGameToMenu();
    game::PlayerWallet* wallet = manager->MainWallet();
    const float start = wallet->CurrencyAmount();
    ASSERT_TRUE(wallet->AddCurrency({"breakable_reward", 12.9f, false}));
    ASSERT_TRUE(wallet->AddCurrency({"", 50.0f, false}));  // no source: not reported
    // A grinder coin worth a tenth sends 0: amounts are whole units.
    ASSERT_TRUE(wallet->AddCurrency({"PlinkoGrinderIncome", 0.1f, false}));
    // The cast drops the fraction instead of rounding, so 12.9 is expected as 12 and not 13.
    const auto whole = [&](float v) { return std::to_string(static_cast<long long>(v)); };
    EXPECT_EQ(Transactions(),
              (std::vector<std::string>{"1|12|" + whole(start + 12.9f) + "|breakable_reward",
                                        "1|0|" + whole(start + 63.0f) + "|PlinkoGrinderIncome"}));
}

TEST_F(GameAnalyticsTest, AnUpgradeTapIsReportedAfterItsPurchase) {
    RunGameToMenu();
    // The empty source keeps this gift out of the transactions, so it cannot be mistaken for the
    // purchase looked up below.
    ASSERT_TRUE(manager->MainWallet()->AddCurrency({"", 100000.0f, false}));
    // The built-in player taps the menus' upgrade buttons as a player would.
    world.scene().CreateGameObject("Autoplayer")->AddComponent<game::Autoplayer>();
    // Finds the first upgrade tap, or -1 while there is none. The signed return type is needed for
    // that marker.
    const auto tapIndex = [&]() -> std::ptrdiff_t {
        const auto& records = events->Records();
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].sdk == "ByteBrew" && records[i].name == "button_tapped" &&
                records[i].parameters.find("Upgrade_") != std::string::npos)
                return i;
        return -1;
    };
    // Stops at the first tap, or after 18000 steps, which are 300 seconds at 60 steps each.
    for (int i = 0; i < 60 * 300 && tapIndex() < 0; ++i) world.Step();
    const std::ptrdiff_t tap = tapIndex();
    // Index 0 is refused as well as -1, because the record before the tap is read below.
    ASSERT_GE(tap, 1) << "no upgrade was bought in five minutes of play";
    const engine::EventRecord& tapped = events->Records()[tap];
    const std::string prefix = R"({"LevelIndex":")";
    ASSERT_EQ(tapped.parameters.rfind(prefix, 0), 0u) << tapped.parameters;
    const std::size_t keyAt = tapped.parameters.find("Upgrade_");
    ASSERT_NE(keyAt, std::string::npos) << tapped.parameters;
    // Skips the 8 characters of "Upgrade_" and leaves off the closing quote and brace, 10 in all.
    // With keyAt 20 and a size of 35 this takes 5 characters from position 28 and leaves out
    // positions 33 and 34.
    const std::string key =
        tapped.parameters.substr(keyAt + 8, tapped.parameters.size() - keyAt - 10);
    // The purchase is reported just before the tap, with the item as its source.
    const engine::EventRecord& bought = events->Records()[tap - 1];
    EXPECT_EQ(bought.call, "transaction");
    EXPECT_EQ(bought.transactionSource, key);
    // Spending is recorded as a negative amount.
    EXPECT_LT(*bought.transactionAmount, 0);
}

// The jump takes a readable level, so 4 matches linear index 3. The unload message has to name
// level 1, the one that stood in the scene, although the target is already known at that time.
TEST_F(GameAnalyticsTest, ALevelJumpReportsTheUnloadOfTheLevelThatWasBuilt) {
    RunGameToMenu();
    game::DebugOptions::Current()->SetJumpToLevel(4);
    EXPECT_TRUE(log.Contains("Level 1 unloaded."));
    EXPECT_FALSE(log.Contains("Level 4 unloaded."));
    EXPECT_TRUE(log.Contains("Level 4 prepared."));
    manager->StartGameplay();
    // The comparison covers the whole list, so it also shows that the jump sends no progression
    // event for the level it left.
    EXPECT_EQ(Rows("ByteBrew", "progression_event"),
              std::vector<std::string>{"started|4|" + LevelId(3) + "|"});
}

// The saved index is written before the scene is built, so the game starts at a later level. Even
// then the first menu of the session must not ask; the prompt comes only after one level has been
// finished.
TEST_F(GameAnalyticsTest, TheStoreReviewPromptComesInTheMenuOfTheSessionsSecondLevel) {
    ASSERT_TRUE(store->SetInt("LinearLevelIndex", 5));
    RunGameToMenu();
    world.StepFrames(2);
    EXPECT_FALSE(store->HasKey("IsRateUsPopupShown"));  // session level 1
    manager->StartGameplay();
    manager->gameplayController->FinishGameplay(true);
    StepToNextMenu();
    world.StepFrames(2);  // the headless store answers the request and the launch a frame apart
    EXPECT_TRUE(log.Contains("Store Review Popup requested."));
    EXPECT_EQ(store->GetInt("IsRateUsPopupShown"), 1);
}

}  // namespace
