// The library's level state machine, session levels and the once-a-second play-time save.

#include "marketing/GameStatus.h"

#include "MarketingTestWorld.h"
#include "marketing/Parameters.h"

#include <limits>

namespace {

using VornGames::Marketing::GameStatus;
using VornGames::Marketing::Parameters;
using GameState = GameStatus::GameState;

// Drives GameStatus by hand with level calls and simulated frames, then checks its getters, its
// events, the log and the saved play time. The fixture's step of 0.25 s turns frame counts into
// exact seconds, and the events are collected in the two vectors that the tests compare. A test
// that needs a stored total writes it before building the status, because the previous total is
// already expected right after construction. The level tests run no frames, while the play-time
// tests report no levels.
class GameStatusTest : public marketing_test::MarketingTestWorld {
protected:
    // Each frame advances real time by 0.25 s, so a second is exactly four frames.
    GameStatusTest() : MarketingTestWorld(0.25) {}

    // The callbacks capture the fixture and append to its vectors, so the returned status must not
    // outlive it. Each test holds the status in a local, which is destroyed before the fixture.
    std::unique_ptr<GameStatus> Make() {
        auto status = std::make_unique<GameStatus>();
        status->OnTotalPlayTimeChanged.SubscribeForever([this](float t) { totals.push_back(t); });
        status->OnTotalPlayTimeInMinutesChanged.SubscribeForever(
            [this](int m) { minutes.push_back(m); });
        return status;
    }
    // The world steps first so that the status sees the advanced clock in the same frame. With
    // 0.25 s a frame, four frames make up the second after which a save is expected.
    void RunFrames(GameStatus& status, int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step();
            status.OnUpdate();
        }
    }

    std::vector<float> totals;
    std::vector<int> minutes;
};

// Level 7 is the first one prepared, so it is session level 1 and level 8 is session level 2.
// Unloading and preparing 8 again leaves it at 2, so a retry does not count as a new level.
TEST_F(GameStatusTest, SessionLevelCountsFromFirstPreparedLevel) {
    auto status = Make();
    std::vector<GameState> states;
    std::vector<const Parameters*> bags;
    status->OnCurrentGameStateChanged.SubscribeForever([&](GameState s, const Parameters* p) {
        states.push_back(s);
        bags.push_back(p);
    });
    const Parameters finish = Parameters::New().Set("PreEndingBlockReadableIndex", -1);

    status->LevelPrepared(7, "1007");
    status->LevelStarted(7, "1007");
    status->LevelFinished(7, "1007", false, &finish);
    status->LevelUnloaded(7, "1007");
    status->LevelPrepared(8, "1008");
    EXPECT_EQ(status->CurrentReadableLevelIndexForSession(), 2);
    status->LevelUnloaded(8, "1008");  // retry of the same level
    status->LevelPrepared(8, "1008");
    status->LevelPrepared(8, "1008");  // the same state again still reports

    // Eight calls give eight events in call order. The false passed to LevelFinished is what
    // selects FinishFail, and the last two entries are the repeated prepare.
    EXPECT_EQ(states,
              (std::vector<GameState>{GameState::Menu, GameState::Gameplay, GameState::FinishFail,
                                      GameState::Unload, GameState::Menu, GameState::Unload,
                                      GameState::Menu, GameState::Menu}));
    // Index 2 is the LevelFinished call. Comparing addresses shows that listeners get the caller's
    // own bag, while a call without parameters passes null.
    EXPECT_EQ(bags[2], &finish);
    EXPECT_EQ(bags[0], nullptr);
    EXPECT_EQ(status->CurrentReadableLevelIndexForSession(), 2);
    EXPECT_EQ(status->CurrentLevelUniqueID(), "1008");
    EXPECT_EQ(status->CurrentGameState(), GameState::Menu);
    // The trailing space is part of the expected line. The level number comes from the call and
    // the session number from the status.
    EXPECT_EQ(Matching("Session level"), (std::vector<std::string>{
                                             "[Vorn-INFO][0] | Level 7 prepared. Session level 1. ",
                                             "[Vorn-INFO][0] | Level 7 started. Session level 1. ",
                                             "[Vorn-INFO][0] | Level 7 finished. Session level 1. ",
                                             "[Vorn-INFO][0] | Level 7 unloaded. Session level 1. ",
                                             "[Vorn-INFO][0] | Level 8 prepared. Session level 2. ",
                                             "[Vorn-INFO][0] | Level 8 unloaded. Session level 2. ",
                                             "[Vorn-INFO][0] | Level 8 prepared. Session level 2. ",
                                             "[Vorn-INFO][0] | Level 8 prepared. Session level 2. ",
                                         }));
    EXPECT_EQ(Matching("Game state changed as FinishFail").size(), 1u);
}

// LevelPrepared alone sets the stored index and id. Starting or finishing level 9 still moves the
// state, but the getters stay at level 3 and "30".
TEST_F(GameStatusTest, ReportsDoNotMoveTheStoredLevel) {
    auto status = Make();
    status->LevelPrepared(3, "30");
    status->LevelStarted(9, "90");
    status->LevelFinished(9, "90", true);
    EXPECT_EQ(status->CurrentReadableLevelIndex(), 3);
    EXPECT_EQ(status->CurrentLevelUniqueID(), "30");
    EXPECT_EQ(status->CurrentGameState(), GameState::FinishSuccess);
    EXPECT_TRUE(log.Contains("Level 9 finished. Session level 1."));  // session from the stored 3
}

TEST_F(GameStatusTest, FreshInstallSavesOncePerSecondAndReportsMinuteZero) {
    auto status = Make();
    EXPECT_EQ(Matching("Game status created.").size(), 1u);
    RunFrames(*status, 3);
    // Three frames are 0.75 s, short of the first save, so the key must not exist yet.
    EXPECT_FALSE(store->HasKey(GameStatus::TotalPlayTimeSaveKey));
    EXPECT_TRUE(minutes.empty());
    RunFrames(*status, 1);  // one second of real time
    // The fallback of -1 tells a missing key apart from a real total.
    EXPECT_FLOAT_EQ(store->GetFloat("TotalPlayTime", -1.0f), 1.0f);
    EXPECT_EQ(minutes, std::vector<int>{0});
    // 4 + 36 frames of 0.25 s are 10 s, hence ten total events. All of them fall within minute 0,
    // which was reported at the first second and is not repeated.
    RunFrames(*status, 36);  // ten seconds in all
    EXPECT_EQ(totals.size(), 10u);
    EXPECT_FLOAT_EQ(totals.back(), 10.0f);
    EXPECT_FLOAT_EQ(store->GetFloat("TotalPlayTime"), 10.0f);
    EXPECT_EQ(minutes, std::vector<int>{0});
}

TEST_F(GameStatusTest, StoredTotalCarriesOverAndEachNewMinuteReportsOnce) {
    ASSERT_TRUE(store->SetFloat("TotalPlayTime", 3590.0f));
    auto status = Make();
    EXPECT_FLOAT_EQ(status->PreviousTotalPlayTime(), 3590.0f);
    RunFrames(*status, 4 * 15);
    // 3590 s is 59 whole minutes, so the first report is 59. The total passes 3600 s after ten
    // seconds, which adds 60, and the remaining five seconds up to 3605 add nothing.
    EXPECT_EQ(minutes, (std::vector<int>{59, 60}));
    EXPECT_FLOAT_EQ(store->GetFloat("TotalPlayTime"), 3605.0f);
    EXPECT_FLOAT_EQ(status->CurrentSessionTime(), 15.0f);
    EXPECT_EQ(status->TotalPlayTimeInMinutes(), 60);
}

TEST_F(GameStatusTest, FailedSaveIsReportedOnceAndRetried) {
    auto status = Make();
    store->SetWritesFail(true);
    log.Clear();
    // Twelve frames are three seconds, so three saves are due while writes fail, yet the error
    // appears in the log once.
    RunFrames(*status, 12);
    EXPECT_EQ(Matching("Total play time could not be saved").size(), 1u);
    EXPECT_EQ(totals.size(), 3u);  // the session still counts
    store->SetWritesFail(false);
    RunFrames(*status, 4);
    // The next successful save writes the full four seconds, so the three that failed to save are
    // not lost.
    EXPECT_FLOAT_EQ(store->GetFloat("TotalPlayTime"), 4.0f);
}

// The value just below zero shows that there is no tolerance: a slightly negative total is dropped
// like a large one.
TEST_F(GameStatusTest, UnusableStoredTotalRestartsFromZero) {
    // (An infinite total cannot be stored at all: the store refuses non-finite floats.)
    for (float stored : {-5.0f, -0.001f}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(store->SetFloat("TotalPlayTime", stored));
        // Clearing in each round keeps the error count at one per stored value instead of adding
        // up over the loop.
        log.Clear();
        auto status = Make();
        EXPECT_EQ(status->PreviousTotalPlayTime(), 0.0f);
        EXPECT_EQ(status->TotalPlayTimeInMinutes(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    }
}

}  // namespace
