// The whole game, headless, on the shipped assets: loading, menu, a run, the finish and the
// next level, as the program runs it.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/KeyValueStore.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/GameplayController.h"
#include "game/flow/GameplayStage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

struct GameRun {
    explicit GameRun(bool autoplay) {
        // One folder per test: CTest runs tests in parallel processes.
        const auto dir = std::filesystem::temp_directory_path() /
                         (std::string("blastlane-session-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Remote values turn the marketing log up, so its level reports become visible.
        const auto remote = dir / "remote.json";
        std::ofstream(remote) << R"({"MarketingManagerLogLevel": 4, "StartingMoney": 25})";
        options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        options.savePath = (dir / "save.db").string();
        options.remoteConfigFile = remote.string();
        options.autoplay = autoplay;
        options.levels = 1;
        std::string error;
        ok = session.Setup(world, options, error);
        EXPECT_TRUE(ok) << error;
        manager = game::GameManager::InstanceIfExists();
        if (manager)
            states = manager->OnGameStateChanged.Subscribe(
                [this](game::GameState, game::GameState to) { seen.push_back(to); });
    }

    bool StepUntil(game::GameState state, int maxFrames) {
        for (int i = 0; i < maxFrames && manager->CurrentGameState() != state; ++i) world.Step();
        return manager->CurrentGameState() == state;
    }

    engine::LogCapture log;
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    app::AppOptions options;
    app::GameSession session;
    bool ok = false;
    game::GameManager* manager = nullptr;
    std::vector<game::GameState> seen;
    engine::Subscription states;
};

TEST(GameSession, LoadingHandsOverToTheMenuAndATapStartsTheRun) {
    GameRun run(false);
    ASSERT_TRUE(run.ok);
    ASSERT_NE(run.manager, nullptr);
    run.world.StepFrames(60);
    EXPECT_EQ(run.manager->CurrentGameState(), game::GameState::Loading);
    // Three seconds of loading, then the menu with the first level prepared.
    ASSERT_TRUE(run.StepUntil(game::GameState::Menu, 240));
    game::GameplayController* gameplay = run.manager->gameplayController.Get();
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(gameplay->CurrentStage(), game::GameplayStage::Runner);
    EXPECT_NE(gameplay->MainPlayerController(), nullptr);
    // The remote value reached the live configuration (the wallet was made before it applied).
    ASSERT_NE(game::GameConfigs::Instance(), nullptr);
    EXPECT_EQ(game::GameConfigs::Instance()->StartingMoney, 25);
    EXPECT_TRUE(run.log.Contains("[Vorn-INFO]"));
    EXPECT_TRUE(run.log.Contains("Level 1 prepared."));

    // A tap on the track (the lower middle of the screen holds no button) starts the run.
    auto* input = run.world.Get<engine::Input>();
    input->Press(540, 700);
    run.world.Step();
    input->Release(540, 700);
    run.world.StepFrames(2);
    EXPECT_EQ(run.manager->CurrentGameState(), game::GameState::Gameplay);
    EXPECT_TRUE(gameplay->IsActive());
    EXPECT_TRUE(run.log.Contains("Level 1 started."));
    const std::vector<game::GameState> expected = {game::GameState::Loading, game::GameState::Menu,
                                                   game::GameState::Gameplay};
    EXPECT_EQ(run.seen, expected);
}

TEST(GameSession, AnAutoplayedLevelFinishesAndTheNextOneIsPrepared) {
    GameRun run(true);
    ASSERT_TRUE(run.ok);
    run.world.Step();  // the game manager's first frame makes the main wallet
    ASSERT_NE(run.manager->MainWallet(), nullptr);
    float enemyPay = 0.0f;
    engine::Subscription pay = run.manager->MainWallet()->OnCurrencyChanged.Subscribe(
        [&](game::PlayerWallet*, const game::TransactionData& t) {
            if (t.SourceID == "EnemyMoneyReward") enemyPay += t.ChangeAmount;
        });
    int frames = 0;
    while (!run.session.Finished() && frames < 60 * 120) {
        run.world.Step();
        ++frames;
    }
    ASSERT_TRUE(run.session.Finished()) << "no level finished in two minutes of game time";
    EXPECT_EQ(run.session.LevelsFinished(), 1);
    EXPECT_EQ(run.manager->CurrentGameState(), game::GameState::Menu);
    auto* store = run.world.Get<engine::KeyValueStore>();
    EXPECT_EQ(store->GetInt("LinearLevelIndex", -1), 1);
    EXPECT_TRUE(run.log.Contains("Level 1 finished."));
    EXPECT_TRUE(run.log.Contains("Level 1 unloaded."));
    EXPECT_TRUE(run.log.Contains("Level 2 prepared."));

    nlohmann::json report;
    run.session.FillReport(report);
    EXPECT_EQ(report["gameState"], "Menu");
    EXPECT_EQ(report["linearLevelIndex"], 1);
    EXPECT_EQ(report["levelsFinished"], 1);
    EXPECT_EQ(report["deaths"].get<int>() + (store->GetInt("FullyCompletedLevelCount", 0)), 1);
    // The first level's year row moved the gun on a year, its enemies paid, and its barrier
    // knocked the runner back.
    EXPECT_GE(report["yearLevel"].get<int>(), 1);
    EXPECT_GE(report["enemiesKilled"].get<int>(), 1);
    EXPECT_GE(report["knockBacks"].get<int>(), 1);
    EXPECT_GT(enemyPay, 0.0f);
}

TEST(GameProgram, HeadlessRunWritesItsReportAndRejectsUnknownOptions) {
    const auto dir = std::filesystem::temp_directory_path() / "blastlane-program-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "r.json").string();
    const std::string command = std::string(BLASTLANE_BINARY) + " --headless --frames 600 --assets " +
                                BLASTLANE_SOURCE_DIR + "/assets --save " + (dir / "s.db").string() +
                                " --report " + report + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(report);
    ASSERT_TRUE(in);
    const nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_EQ(r["frames"], 600);
    EXPECT_EQ(r["gameState"], "Menu");
    EXPECT_EQ(r["gameplayStage"], "Runner");
    for (const char* key : {"linearLevelIndex", "wallet", "levelsFinished", "deaths"}) EXPECT_TRUE(r.contains(key)) << key;
    EXPECT_TRUE(r["frameTimeMs"].contains("median"));
    EXPECT_TRUE(r["frameTimeMs"].contains("p99"));
    EXPECT_TRUE(r["frameTimeMs"].contains("max"));

    const int status = std::system((std::string(BLASTLANE_BINARY) + " --headless --bogus >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
