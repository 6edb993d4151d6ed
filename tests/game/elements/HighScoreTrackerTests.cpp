/*
 * Checks how the deepest row reached on a pre-ending road is kept as a record and marked by a
 * sign. The road turns a distance into a depth index, TryUpdateHighScore() keeps it if it beats
 * the record, and TryCreateHighScoreSignPrefab() places the sign where the level's pre-ending road
 * puts that row. The record is mirrored in the key-value store, and an index of -1 means there is
 * none.
 */
#include "game/track/TrackTestWorld.h"

#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/elements/HighScoreTracker.h"
#include "game/flow/GameplayController.h"
#include "game/track/PreEndingSplineRoad.h"

namespace track_test {
namespace {

using game::HighScoreTracker;

class HighScoreTest : public TrackTestWorld {
protected:
    // The tracker names its sign by template, so the game content is registered first and the name
    // is set before Initialize().
    HighScoreTest() {
        game::GameContent::RegisterTemplates(world.templates());
        tracker = world.scene().CreateGameObject("Tracker")->AddComponent<HighScoreTracker>();
        tracker->highScoreSignPrefab = game::GameContent::kHighScoreSign;
        tracker->Initialize();
    }

    /// A level of a 20-unit piece and a pre-ending road with the default 2 rows.
    game::RunnerLevel* LevelWithPreEnding() {
        game::RunnerLevel* level = MakeLevel();
        AddStraight(level->roadManager.Get(), 20.0f);
        preEnding = AddRoad<game::PreEndingSplineRoad>(
            level->roadManager.Get(), {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f)});
        preEnding->breakablePrefab = game::GameContent::kPreEndingBlock;
        Ready(level);
        return level;
    }

    HighScoreTracker* tracker = nullptr;
    // Overwritten by each call of LevelWithPreEnding(), so it points at the road of the newest
    // level.
    game::PreEndingSplineRoad* preEnding = nullptr;
};

TEST_F(HighScoreTest, OnlyADeeperDepthReplacesTheRecord) {
    EXPECT_FALSE(tracker->HasRecordedAnyHighScore());
    EXPECT_EQ(tracker->PreEndingHighscoreDepthIndex(), -1);
    struct Step {
        int depth;
        bool stored;
        int record;
    };
    // The steps share one tracker and depend on their order: the second 3 meets a record of 3 and
    // is refused, so an equal depth does not count as deeper.
    const Step steps[] = {
        {0, true, 0},                  // a death before the first row still beats "none"
        {3, true, 3},  {2, false, 3},  // a shallower death leaves the record
        {3, false, 3}, {5, true, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.depth);
        EXPECT_EQ(tracker->TryUpdateHighScore(s.depth), s.stored);
        EXPECT_EQ(tracker->PreEndingHighscoreDepthIndex(), s.record);
        // The fallback of -7 is neither a depth nor the -1 for "none", so a missing key cannot
        // pass for a stored record.
        EXPECT_EQ(store->GetInt(HighScoreTracker::PreEndingHighscoreDepthIndexKey, -7), s.record);
    }
    tracker->ClearHighScore();
    EXPECT_FALSE(tracker->HasRecordedAnyHighScore());
    EXPECT_FALSE(store->HasKey("PreEndingHighscoreDepthIndex"));
}

TEST_F(HighScoreTest, TheDepthOfADeathBecomesTheRecord) {
    LevelWithPreEnding();
    // The distance adds up to 51.1, which is 5.5 past the 45.6 where row 1 stands in the sign test
    // below, and it counts as depth 2.
    int depth = -1;
    ASSERT_TRUE(
        preEnding->TryGetDepthIndexForRoadDistance(20.0f + 15.0f + 0.6f + 10.0f + 5.5f, depth));
    EXPECT_EQ(depth, 2);
    EXPECT_TRUE(tracker->TryUpdateHighScore(depth));
    EXPECT_EQ(tracker->PreEndingHighscoreDepthIndex(), 2);
}

TEST_F(HighScoreTest, TheSignStandsAtTheRecordedRowOnlyWhileThereIsOne) {
    game::RunnerLevel* level = LevelWithPreEnding();
    EXPECT_EQ(tracker->TryCreateHighScoreSignPrefab(level), nullptr);

    ASSERT_TRUE(tracker->TryUpdateHighScore(1));
    engine::GameObject* sign = tracker->TryCreateHighScoreSignPrefab(level);
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->transform()->parent(), level->transform());
    // The first check ties the sign to the road's own answer; the second pins the numbers, so an
    // error shared by sign and road still shows.
    EXPECT_TRUE(Near(sign->transform()->position(), preEnding->GetPositionForDepth(1)));
    EXPECT_TRUE(Near(sign->transform()->position(),
                     glm::vec3(-3.0f, 0.0f, 20.0f + 15.0f + 0.6f + 10.0f), 1e-2f));
    EXPECT_EQ(sign->transform()->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    tracker->ClearHighScore();  // the level was fully finished
    EXPECT_EQ(tracker->TryCreateHighScoreSignPrefab(LevelWithPreEnding()), nullptr);
}

TEST_F(HighScoreTest, ALevelWithoutPreEndingRoadGetsNoSign) {
    game::RunnerLevel* level = MakeLevel();
    AddStraight(level->roadManager.Get(), 20.0f);
    Ready(level);
    // With a record stored, a null sign can be blamed on the missing road and not on a missing
    // record.
    ASSERT_TRUE(tracker->TryUpdateHighScore(1));
    EXPECT_EQ(tracker->TryCreateHighScoreSignPrefab(level), nullptr);
    EXPECT_EQ(tracker->TryCreateHighScoreSignPrefab(), nullptr);  // no level sequence at all
}

}  // namespace
}  // namespace track_test
