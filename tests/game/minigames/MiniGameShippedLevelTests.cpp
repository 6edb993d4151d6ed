// The shipped mini-game levels, autoplayed headless through the real screens: bombs burst the
// containers, the coins ride the belt, and the mini-game hands over exactly the coins the
// player picked up.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/minigames/MiniGameCoinHolder.h"
#include "game/minigames/MiniGameItem.h"
#include "game/minigames/MiniGameItemManager.h"
#include "game/minigames/SampleMiniGame.h"
#include "game/track/RunnerLevel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

// Plays one level from start to finish with autoplay and compares the coins the mini-game hands
// over with the coins found in the scene. Two callbacks fill this record while the world steps:
// one counts the placed coins when a level is created, the other reads the totals when the
// mini-game is activated. The parameterized test then checks the record against itself and against
// the session's report.
struct HandOver {
    // Stays at -1 until a mini-game is activated. The level callback uses the sign to tell whether
    // this level's count is closed, and the test fails on a negative value.
    int handed = -1;
    int holder = -1;
    int collectedCoins = 0;
    int placedCoins = 0;
};

// Sets up a session in its own temporary folder, selects the level by its prefab name, subscribes
// to both events and steps the world until the session finishes. The report is filled at the end,
// after the record is complete.
HandOver PlayMiniGameLevel(const std::string& levelName, nlohmann::json& report) {
    HandOver seen;
    const auto dir = std::filesystem::temp_directory_path() / ("blastlane-minigame-" + levelName);
    // A save left by an earlier run would carry its progress into this one, so the folder is
    // emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::LogCapture log;
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    app::AppOptions options;
    options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
    options.savePath = (dir / "save.db").string();
    options.autoplay = true;
    options.levels = 1;
    app::GameSession session;
    std::string error;
    EXPECT_TRUE(session.Setup(world, options, error)) << error;
    game::LevelManager* levels = game::LevelManager::InstanceIfExists();
    game::GameManager* manager = game::GameManager::InstanceIfExists();
    // EXPECT_TRUE does not stop the function. Returning here keeps handed at -1, which the
    // caller's ASSERT_GE turns into a failure.
    if (!levels || !manager) return seen;
    int index = -1;
    for (std::size_t i = 0; i < levels->levelDatas.size(); ++i)
        if (levels->levelDatas[i].LevelPrefab == levelName) index = static_cast<int>(i);
    EXPECT_GE(index, 0) << levelName << " is not in the level list";
    levels->SetLinearLevelIndex(index);  // read when loading ends and the level is prepared

    game::GameplayController* gameplay = manager->gameplayController.Get();
    auto sub = gameplay->OnMiniGameActivated.Subscribe([&](game::MiniGameBase* miniGame) {
        auto* sample = dynamic_cast<game::SampleMiniGame*>(miniGame);
        if (!sample) return;
        seen.handed = sample->HandedOverCoinCount();
        seen.holder = sample->miniGameCoinHolder->CurrentCoinCount();
        game::RunnerLevel* level = levels->CurrentRunnerLevelInstance();
        auto* items = level ? level->GetManager<game::MiniGameItemManager>() : nullptr;
        if (!items) return;
        for (const auto& ref : items->MiniGameItems()) {
            auto* item = dynamic_cast<game::MiniGameItem*>(ref.Get());
            // Only raw items count as coins here; containers are in the same list and are skipped.
            if (!item || !item->isRawItem) continue;
            // Collected items stay in the list, so they can still be counted now. The range check
            // leaves out those that belong to another stretch of road.
            if (item->IsCollected() &&
                miniGame->IsDistanceWithinAffectedRange(item->RoadDistance()))
                ++seen.collectedCoins;
        }
    });
    auto placed = levels->OnRunnerLevelCreated.Subscribe([&](game::RunnerLevel* level) {
        // The next level is prepared once this one is done; only this one's coins count.
        auto* items = level->GetManager<game::MiniGameItemManager>();
        // The sign of handed closes the count: once it is 0 or more, a newly created level no
        // longer changes placedCoins.
        if (!items || seen.handed >= 0) return;
        seen.placedCoins = 0;
        for (const auto& ref : items->MiniGameItems())
            if (auto* item = dynamic_cast<game::MiniGameItem*>(ref.Get()); item && item->isRawItem)
                ++seen.placedCoins;
    });
    // At 60 steps per second this allows 180 simulated seconds, 10800 steps, so a run that gets
    // stuck ends in a failed expectation instead of a hang.
    for (int i = 0; i < 60 * 180 && !session.Finished(); ++i) world.Step();
    EXPECT_TRUE(session.Finished()) << levelName << " did not reach its end";
    session.FillReport(report);
    return seen;
}

class MiniGameShippedLevel : public ::testing::TestWithParam<const char*> {};

TEST_P(MiniGameShippedLevel, ContainersBurstAndTheHolderHandsOverEveryCoinPickedUp) {
    nlohmann::json report;
    const HandOver h = PlayMiniGameLevel(GetParam(), report);
    ASSERT_GE(h.handed, 0) << "the mini-game was never activated";
    EXPECT_EQ(h.handed, h.holder);
    EXPECT_EQ(h.handed, h.collectedCoins) << "every coin picked up reaches the board, none twice";
    // More than the coins on the track: containers burst into coins on the way.
    EXPECT_GT(h.handed, h.placedCoins);
    EXPECT_EQ(report["miniGameCoins"], h.handed);
    EXPECT_EQ(report["levelsFinished"], 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, MiniGameShippedLevel, ::testing::Values("Level11", "Level12"));

}  // namespace
