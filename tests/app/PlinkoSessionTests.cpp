// The Plinko levels end to end, headless, on the shipped assets through the real screens: the
// runner collects coins, the mini-game hands them to the board, the board pays through its
// grinder and multipliers, the upgrade screen buys and places multipliers, and the continue
// button finishes the level. The placed multipliers carry over to the next level and a restart.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/plinko/PlinkoCoinMultiplier.h"
#include "game/plinko/PlinkoGrinder.h"
#include "game/plinko/PlinkoMultiplierHolder.h"
#include "game/plinko/PlinkoUpgradeStage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace {

/// Position of a level in the shipped level list.
int LevelListIndex(const std::string& name) {
    std::ifstream file(std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/levels.json");
    const nlohmann::json list = nlohmann::json::parse(file);
    const auto& datas = list["levelDatas"];
    for (std::size_t i = 0; i < datas.size(); ++i)
        if (datas[i]["LevelPrefab"] == name) return static_cast<int>(i);
    return -1;
}

struct PlinkoRun {
    PlinkoRun(const std::filesystem::path& save, int levels) {
        options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        options.savePath = save.string();
        options.autoplay = true;
        options.levels = levels;
        std::string error;
        ok = session.Setup(world, options, error);
        EXPECT_TRUE(ok) << error;
        manager = game::GameManager::InstanceIfExists();
        states = manager->OnGameStateChanged.Subscribe([this](game::GameState from, game::GameState to) {
            seen.push_back(to);
            if (to == game::GameState::FinishSuccess) enteredFinishFrom.push_back(from);
            // The wallet exists from the first state change on.
            if (!wallet.Active() && manager->MainWallet())
                wallet = manager->MainWallet()->OnCurrencyChanged.Subscribe(
                    [this](game::PlayerWallet*, const game::TransactionData& t) {
                        if (t.ChangeAmount > 0.0f) ++paidBySource[t.SourceID];
                    });
        });
    }

    bool Play(int maxFrames) {
        for (int i = 0; i < maxFrames && !session.Finished(); ++i) world.Step();
        return session.Finished();
    }

    engine::LogCapture log;
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    app::AppOptions options;
    app::GameSession session;
    bool ok = false;
    game::GameManager* manager = nullptr;
    std::vector<game::GameState> seen;
    std::vector<game::GameState> enteredFinishFrom;
    std::map<std::string, int> paidBySource;
    engine::Subscription states;
    engine::Subscription wallet;
};

TEST(PlinkoSession, ThePlinkoLevelsPlayThroughTheBoardAndTheUpgradeStage) {
    const int first = LevelListIndex("Level13");
    ASSERT_GE(first, 0);
    ASSERT_EQ(LevelListIndex("Level14"), first + 1);
    const auto dir = std::filesystem::temp_directory_path() / "blastlane-plinko-session";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto save = dir / "save.db";
    {
        auto opened = engine::SqliteKeyValueStore::Open(save);
        ASSERT_TRUE(opened);
        opened.store->SetInt("LinearLevelIndex", first);
        opened.store->SetFloat("MainWallet", 100.0f);  // enough for the first multipliers
    }

    std::vector<int> storedHolders;
    {
        PlinkoRun run(save, 2);
        ASSERT_TRUE(run.ok);
        ASSERT_TRUE(run.Play(60 * 240)) << "two Plinko levels did not finish in four minutes";
        // Each level: runner, mini-game, Plinko, upgrade stage, finish.
        EXPECT_EQ(std::count(run.seen.begin(), run.seen.end(), game::GameState::Plinko), 2);
        EXPECT_EQ(std::count(run.seen.begin(), run.seen.end(), game::GameState::PlinkoUpgrade), 2);
        EXPECT_EQ(std::count(run.seen.begin(), run.seen.end(), game::GameState::FinishSuccess), 2);
        // Only the upgrade screen's continue finishes a Plinko level, never the chain's end.
        EXPECT_EQ(run.enteredFinishFrom, std::vector<game::GameState>(2, game::GameState::PlinkoUpgrade));
        nlohmann::json report;
        run.session.FillReport(report);
        EXPECT_EQ(report["deaths"], 0);
        EXPECT_GT(report["plinkoCoins"].get<int>(), 20);
        EXPECT_GT(report["plinkoIncome"].get<float>(), 0.0f);
        // The grinder paid on both boards; the multipliers placed after the first paid on the
        // second.
        EXPECT_GT(run.paidBySource[game::PlinkoGrinder::PlinkoGrinderEarningPrefKey], 0);
        EXPECT_GT(run.paidBySource[game::PlinkoCoinMultiplier::IncomeID], 0);
        EXPECT_GE(run.world.Get<engine::KeyValueStore>()->GetInt(
                      game::PlinkoUpgradeStage::totalMultiplierCountPrefKey, 0),
                  2);
        for (int i = 0; i < 5; ++i)
            storedHolders.push_back(run.world.Get<engine::KeyValueStore>()->GetInt(
                game::PlinkoMultiplierHolder::KeyOf(i), -1));
        EXPECT_TRUE(std::any_of(storedHolders.begin(), storedHolders.end(), [](int l) { return l >= 0; }));
    }
    // A restart reads the same slot levels back.
    auto reopened = engine::SqliteKeyValueStore::Open(save);
    ASSERT_TRUE(reopened);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reopened.store->GetInt(game::PlinkoMultiplierHolder::KeyOf(i), -1), storedHolders[i]);
}

}  // namespace
