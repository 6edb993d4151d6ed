// The whole game, headless, on the shipped assets: loading, menu, a run, the finish and the
// next level, as the program runs it.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DebugConsole.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "engine/scene/Transform.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/TransactionData.h"
#include "game/elements/YearManager.h"
#include "game/economy/UpgradeVisualParticle.h"
#include "game/economy/UpgradesController.h"
#include "game/player/MainPlayerController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/GameplayController.h"
#include "game/flow/GameplayStage.h"
#include "game/flow/LevelManager.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/player/MainPlayerController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

const std::string kShippedAssets = std::string(BLASTLANE_SOURCE_DIR) + "/assets";

// One folder per test: CTest runs tests in parallel processes.
std::filesystem::path TestFolder() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const auto dir = std::filesystem::temp_directory_path() / ("blastlane-session-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

struct GameRun {
    // Remote values turn the marketing log up, so its level reports become visible.
    explicit GameRun(bool autoplay,
                     const std::string& remoteValues = R"({"MarketingManagerLogLevel": 4, "StartingMoney": 25})",
                     const std::string& assetsDir = kShippedAssets,
                     const std::filesystem::path& dir = TestFolder()) {
        const auto remote = dir / "remote.json";
        std::ofstream(remote) << remoteValues;
        options.assetsDir = assetsDir;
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

    /// Steps until the session reached its level limit, in at most the given game seconds.
    bool PlayUntilFinished(int seconds) {
        for (int frames = 0; !session.Finished() && frames < seconds * 60; ++frames) world.Step();
        return session.Finished();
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

TEST(GameSession, ABoughtUpgradeBurstsOnThePlayer) {
    GameRun run(false);
    ASSERT_TRUE(run.ok);
    ASSERT_TRUE(run.StepUntil(game::GameState::Menu, 240));
    game::GameplayController* gameplay = run.manager->gameplayController.Get();
    game::UpgradesController* upgrades = gameplay->upgradesController.Get();
    ASSERT_NE(upgrades, nullptr);
    run.manager->MainWallet()->SetExactCurrency(100000.0f);
    run.log.Clear();
    ASSERT_TRUE(upgrades->TryUpgradeItem(upgrades->GetUpgradeItem<game::PowerUpgradeItem>()));
    EXPECT_FALSE(run.log.Contains("TemplateRegistry"));

    engine::GameObject* burst = nullptr;
    for (const auto& root : run.world.scene().roots())
        if (root->name() == game::UpgradeVisualParticle::kTemplateName) burst = root.get();
    ASSERT_NE(burst, nullptr);
    const glm::vec3 player = gameplay->MainPlayerController()->transform()->position();
    EXPECT_LT(glm::distance(burst->transform()->position(), player), 1.0f);
    engine::Ref<engine::GameObject> alive(burst);
    run.world.StepFrames(150);
    EXPECT_FALSE(alive);
}

// Each gun upgrade bought in the menu moves its own stat on the live player and no other.
TEST(GameSession, EachGunUpgradeMovesOnlyItsOwnStat) {
    GameRun run(false);
    ASSERT_TRUE(run.ok);
    ASSERT_TRUE(run.StepUntil(game::GameState::Menu, 240));
    game::GameplayController* gameplay = run.manager->gameplayController.Get();
    game::UpgradesController* upgrades = gameplay->upgradesController.Get();
    game::ProjectileThrowerStats* stats =
        gameplay->MainPlayerController()->projectileThrower->Stats();
    ASSERT_NE(stats, nullptr);
    run.manager->MainWallet()->SetExactCurrency(100000.0f);
    const game::GameplayElementStat* all[] = {&stats->Power, &stats->Rate, &stats->Range};
    const game::UpgradeTarget targets[] = {
        game::UpgradeTarget::GunPower, game::UpgradeTarget::GunRate, game::UpgradeTarget::GunRange};
    for (int bought = 0; bought < 3; ++bought) {
        float before[3];
        for (int i = 0; i < 3; ++i) before[i] = all[i]->UpgradePercent();
        game::UpgradeItemBase* item = upgrades->ItemFor(targets[bought]);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(upgrades->TryUpgradeItem(item));
        for (int i = 0; i < 3; ++i) {
            if (i == bought)
                EXPECT_FLOAT_EQ(all[i]->UpgradePercent(), item->Effect()) << item->Key();
            else
                EXPECT_FLOAT_EQ(all[i]->UpgradePercent(), before[i])
                    << item->Key() << " moved " << i;
        }
    }
}

TEST(GameSession, TheDebugConsoleSwitchOpensTheConsoleOfTheShippedConfiguration) {
    for (const bool requested : {false, true}) {
        engine::LogCapture log;
        engine::World world{engine::WorldDef{1.0 / 60.0}};
        app::AppOptions options;
        options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        options.savePath = (std::filesystem::temp_directory_path() /
                            ("blastlane-console-" + std::to_string(requested) + ".db"))
                               .string();
        std::filesystem::remove(options.savePath);
        options.debugConsole = requested;
        app::GameSession session;
        std::string error;
        ASSERT_TRUE(session.Setup(world, options, error)) << error;
        for (int i = 0; i < 240; ++i) world.Step();  // past loading
        auto* console = world.Get<engine::DebugConsole>();
        ASSERT_NE(console, nullptr);
        // The switch leaves the configuration as shipped and opens the console either way.
        const bool shipped = game::GameConfigs::Instance()->EnableDebugConsole;
        EXPECT_EQ(console->IsInitialized(), requested || shipped);
        EXPECT_EQ(console->TriggerEnabled(), requested || shipped);
    }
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
    // When the gun moves on a year the player holds that year's gun, data and look (looked at
    // after the frame: this handler may run before the gameplay controller's).
    game::GameplayController* gameplay = run.manager->gameplayController.Get();
    ASSERT_NE(gameplay->yearManager.Get(), nullptr);
    int yearUps = 0, pendingYear = -1;
    engine::Subscription years = gameplay->yearManager->OnYearLevelUpdated.Subscribe(
        [&](int year, bool feedback) {
            if (feedback) pendingYear = year;
        });
    auto checkYear = [&] {
        game::MainPlayerController* player = gameplay->MainPlayerController();
        if (pendingYear < 0 || !player) return;
        ++yearUps;
        EXPECT_EQ(player->ActiveHandVisualIndex(), pendingYear);
        const float power = game::GameConfigs::GetContinousData(
            game::GameConfigs::Instance()->MainGunPowerPercentPerLevel, pendingYear);
        EXPECT_FLOAT_EQ(player->projectileThrower->Stats()->Power.BasePercent(), power);
        pendingYear = -1;
    };
    int frames = 0;
    while (!run.session.Finished() && frames < 60 * 120) {
        run.world.Step();
        checkYear();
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
    EXPECT_GE(yearUps, 1);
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

// ---- Every shipped level played through the real screens to its end ----

enum class Ending { ArrivalAtTheEndingArea, StopAtABlock };

struct LevelEndCase {
    int linearLevelIndex;
    std::string levelName;
    Ending ending;
};

/// True when the shipped level's chain ends in a Plinko board: such a level has no ending area
/// or pre-ending rows and ends through the board's upgrade screen.
bool EndsInPlinkoBoard(const std::string& levelName) {
    std::ifstream in(kShippedAssets + "/levels/" + levelName + ".json");
    const nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
    if (level.is_discarded() || !level.contains("roads")) return false;
    for (const nlohmann::json& road : level["roads"])
        if (road.value("kind", "") == "plinko" && !road.value("plinkoController", "").empty()) return true;
    return false;
}

std::vector<LevelEndCase> ShippedLevelEndCases() {
    std::vector<LevelEndCase> cases;
    std::ifstream in(kShippedAssets + "/configs/levels.json");
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (list.is_discarded() || !list.contains("levelDatas")) return cases;
    int index = 0;
    for (const nlohmann::json& level : list["levelDatas"]) {
        const std::string name = level.value("LevelPrefab", "");
        if (EndsInPlinkoBoard(name)) {
            // Played through its board and upgrade stage in PlinkoSessionTests.
            ++index;
            continue;
        }
        cases.push_back({index, name, Ending::ArrivalAtTheEndingArea});
        cases.push_back({index, name, Ending::StopAtABlock});
        ++index;
    }
    return cases;
}

// Blocks of 1 health fall to any bomb, so the runner arrives at the level's end; blocks nobody
// can break stop it at the first row. StartingMoney 0 keeps the menu's upgrades out of reach.
std::string RemoteValuesFor(Ending ending) {
    return std::string(R"({"MarketingManagerLogLevel": 4, "StartingMoney": 0, )") +
           R"("PreEndingRoadBreakableHealth": ")" +
           (ending == Ending::ArrivalAtTheEndingArea ? "1" : "100000") + R"("})";
}

// What every level end must leave: the next level prepared in the menu, the stored index one
// further, the old level gone by the end of the frame, and nothing logged as an error. (The
// sanitizer build stops the test at the first use of freed memory or undefined behaviour.)
void ExpectOneCleanLevelEnd(GameRun& run, int linearLevelIndex, bool arrived) {
    auto* store = run.world.Get<engine::KeyValueStore>();
    EXPECT_EQ(run.session.LevelsFinished(), 1);
    EXPECT_EQ(run.manager->CurrentGameState(), game::GameState::Menu);
    EXPECT_EQ(store->GetInt("LinearLevelIndex", -1), linearLevelIndex + 1);
    EXPECT_EQ(run.session.Deaths(), arrived ? 0 : 1);
    EXPECT_EQ(store->GetInt("FullyCompletedLevelCount", 0), arrived ? 1 : 0);
    EXPECT_EQ(run.session.Depth() > 0, arrived);
    EXPECT_TRUE(run.log.Contains(fmt::format("Level {} finished.", linearLevelIndex + 1)));
    EXPECT_TRUE(run.log.Contains(fmt::format("Level {} prepared.", linearLevelIndex + 2)));
    run.world.StepFrames(2);
    EXPECT_EQ(run.world.scene().FindObjectsOfType<game::RunnerLevel>(true).size(), 1u);
    game::LevelManager* levels = game::LevelManager::InstanceIfExists();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->transform()->childCount(), 1);
    for (const engine::LogLine& line : run.log.Lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.message;
}

class ShippedLevelEndTest : public ::testing::TestWithParam<LevelEndCase> {};

TEST_P(ShippedLevelEndTest, TheLevelEndsOnceAndTheNextIsPrepared) {
    const LevelEndCase& c = GetParam();
    const bool arrive = c.ending == Ending::ArrivalAtTheEndingArea;
    GameRun run(true, RemoteValuesFor(c.ending));
    ASSERT_TRUE(run.ok);
    run.world.Get<engine::KeyValueStore>()->SetInt("LinearLevelIndex", c.linearLevelIndex);
    // Where the runner stood across the road when the level ended, against the nearest block
    // of the first row: the autoplayer steers at the blocks, so a stop comes face to face.
    float missedBlockBy = -1.0f;
    game::GameplayController* gameplay = run.manager->gameplayController.Get();
    ASSERT_NE(gameplay, nullptr);
    auto finished = gameplay->OnGameplayFinished.Subscribe([&](bool) {
        const game::MainPlayerController* player = gameplay->MainPlayerController();
        const game::RunnerLevel* level = game::LevelManager::Instance()->CurrentRunnerLevelInstance();
        const game::PreEndingSplineRoad* preEnding =
            level && level->roadManager ? level->roadManager->PreEndingRoad() : nullptr;
        if (!player || !preEnding) return;
        missedBlockBy = 1e9f;
        for (const auto& block : preEnding->PreEndingRoadBreakables())
            if (block)
                missedBlockBy = std::min(missedBlockBy, std::abs(block->transform()->position().x -
                                                                 player->transform()->position().x));
    });
    ASSERT_TRUE(run.PlayUntilFinished(180)) << c.levelName << " did not end in three minutes";
    ExpectOneCleanLevelEnd(run, c.linearLevelIndex, arrive);
    if (!arrive) {
        EXPECT_GE(missedBlockBy, 0.0f);
        EXPECT_LT(missedBlockBy, 0.2f) << "the runner was not in line with a block";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryShippedLevel, ShippedLevelEndTest, ::testing::ValuesIn(ShippedLevelEndCases()),
    [](const ::testing::TestParamInfo<LevelEndCase>& info) {
        return info.param.levelName +
               (info.param.ending == Ending::ArrivalAtTheEndingArea ? "_Arrival" : "_Stop");
    });

// A level whose roads simply run out (no ending area) ends when the runner reaches their end:
// the hand-over to the next level then starts inside the runner's own movement step.
TEST(GameSession, ALevelWithoutAnEndingAreaEndsAtTheEndOfItsRoads) {
    const auto dir = TestFolder();
    const auto assets = dir / "assets";
    std::filesystem::copy(kShippedAssets, assets, std::filesystem::copy_options::recursive);
    const auto levelFile = assets / "levels" / "Level01.json";
    nlohmann::json level = nlohmann::json::parse(std::ifstream(levelFile));
    auto& roads = level["roads"];
    roads.erase(std::remove_if(roads.begin(), roads.end(),
                               [](const nlohmann::json& r) { return r["kind"] == "centeredEnding"; }),
                roads.end());
    std::ofstream(levelFile) << level.dump(2);

    GameRun run(true, RemoteValuesFor(Ending::ArrivalAtTheEndingArea), assets.string(), dir);
    ASSERT_TRUE(run.ok);
    ASSERT_TRUE(run.PlayUntilFinished(180));
    ExpectOneCleanLevelEnd(run, 0, true);
}

// A new player on the shipped tuning: three autoplayed levels pay, and the runner gets past at
// least one row of blocks.
TEST(GameProgram, ThreeAutoplayedLevelsOnTheShippedTuningEarnMoneyAndDepth) {
    const auto dir = TestFolder();
    const std::string report = (dir / "r.json").string();
    const std::string save = (dir / "s.db").string();
    const std::string command = std::string(BLASTLANE_BINARY) +
                                " --headless --autoplay --levels 3 --assets " + kShippedAssets +
                                " --save " + save + " --report " + report + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(report);
    ASSERT_TRUE(in);
    const nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_EQ(r["levelsFinished"], 3);
    EXPECT_GT(r["wallet"].get<float>(), 0.0f);
    EXPECT_GT(r["depth"].get<int>(), 0);
    auto opened = engine::SqliteKeyValueStore::Open(save);
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_TRUE(opened.store->HasKey("MainWallet"));
    EXPECT_FLOAT_EQ(opened.store->GetFloat("MainWallet", 0.0f), r["wallet"].get<float>());
}

}  // namespace
