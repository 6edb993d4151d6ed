// Level files place mini-games: the miniGame road piece, coin and container items, and the
// board after the mini-game that receives its coins.

#include "MiniGameTestWorld.h"

#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "game/minigames/MiniGameFinishChecker.h"

namespace minigame_test {
namespace {

// Feeds level descriptions written as JSON text through parsing and building, then inspects the
// mini-game, board and items that come out. The two tests that build a level run Parse, Build and
// Initialize in that order and read the results from the RunnerLevel; the last one stops at a
// parse error. Distances follow from the order of the road pieces: here 40 units of spline come
// before the mini-game, and the board comes right after it.
const char* kLevel = R"({
  "roads": [
    {"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,40]]},
    {"kind": "miniGame", "name": "Coins", "width": 6, "points": [[0,0,0],[0,0,20]]},
    {"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,10]], "plinkoController": "TestBoard"}
  ],
  "managers": [
    {"type": "MiniGameItemManager", "objects": [
      {"template": "MiniGameCoin", "distance": 12, "offset": 0.3},
      {"template": "MiniGameContainer", "distance": 25}
    ]}
  ]
})";

class MiniGameLevelFileTest : public track_test::TrackTestWorld {
protected:
    // Templates are looked up by name, so they are registered before a test validates or builds a
    // level. TestBoard is the name that kLevel gives as its plinkoController; its factory attaches
    // a RecordingReceiver, so the test can read which calls the board received.
    MiniGameLevelFileTest() {
        game::GameContent::RegisterTemplates(world.templates());
        world.templates().Register("TestBoard", [](engine::Scene& s, engine::Transform* p) {
            engine::GameObject* go = s.CreateGameObject("TestBoard", p);
            go->AddComponent<RecordingReceiver>();
            return go;
        });
    }
};

TEST_F(MiniGameLevelFileTest, TheMiniGamePieceGetsItsGameAndTheBoardThatFollowsIt) {
    game::LevelDescription description;
    std::string error;
    ASSERT_TRUE(game::LevelFile::Parse(kLevel, "mini.json", description, error)) << error;
    ASSERT_TRUE(game::LevelBuilder::Validate(description, world.templates(), error)) << error;
    engine::GameObject* root = game::LevelBuilder::Build(description, world.scene());
    auto* level = root->GetComponent<game::RunnerLevel>();
    level->Initialize();

    ASSERT_EQ(level->AllMiniGames().size(), 1u);
    auto* miniGame = dynamic_cast<game::SampleMiniGame*>(level->AllMiniGames()[0].Get());
    ASSERT_NE(miniGame, nullptr);
    EXPECT_EQ(miniGame->gameObject()->name(), "Coins");
    // The spline before the piece is 40 units long, so the affected range runs from 0 to 40. The
    // items at 12 and 25 both lie inside it.
    EXPECT_FLOAT_EQ(miniGame->AffectedEndDistance(), 40.0f);
    // The cast succeeds only for a RecordingReceiver, which shows that the connected board was
    // made by the TestBoard factory.
    auto* board = dynamic_cast<RecordingReceiver*>(miniGame->ConnectedPlinko());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->initializeCalls, 1);
    // The board ends the level: the runner stops throwing and steering at the mini-game.
    EXPECT_NE(miniGame->gameObject()->GetComponentInChildren<game::MiniGameFinishChecker>(),
              nullptr);

    auto* items = level->GetManager<game::MiniGameItemManager>();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->MiniGameItems().size(), 2u);
    // The authored distance holds for the coin, whatever its world z.
    EXPECT_FLOAT_EQ(items->MiniGameItems()[0]->RoadDistance(), 12.0f);
    EXPECT_FALSE(log.Contains("outside every mini-game's range"))
        << "both lie in the stretch before the game";
}

TEST_F(MiniGameLevelFileTest, AMiniGameAtTheChainsStartHasAStubBeltAndNoBoard) {
    game::LevelDescription description;
    std::string error;
    ASSERT_TRUE(game::LevelFile::Parse(
        R"({"roads": [{"kind": "miniGame", "width": 6, "points": [[0,0,0],[0,0,20]]},
                      {"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,30]]}]})",
        "first.json", description, error))
        << error;
    auto* level =
        game::LevelBuilder::Build(description, world.scene())->GetComponent<game::RunnerLevel>();
    level->Initialize();
    ASSERT_EQ(level->AllMiniGames().size(), 1u);
    auto* miniGame = dynamic_cast<game::SampleMiniGame*>(level->AllMiniGames()[0].Get());
    // No road comes before this piece, so the stretch that feeds it has no length and its range
    // ends at 0.
    EXPECT_FLOAT_EQ(miniGame->AffectedEndDistance(), 0.0f);
    EXPECT_EQ(miniGame->ConnectedPlinko(), nullptr);
    // Without a board the run goes on past the mini-game, steering as before.
    EXPECT_EQ(miniGame->gameObject()->GetComponentInChildren<game::MiniGameFinishChecker>(),
              nullptr);
    // A belt along a stretch of length zero could give its spline coinciding points. The log must
    // hold no error and no message that mentions a spline.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "no degenerate belt path";
    EXPECT_FALSE(log.Contains("Spline"));
    miniGame->ActivateMiniGame();  // nothing to hand over, nobody to take it: no harm
    EXPECT_EQ(miniGame->HandedOverCoinCount(), 0);
}

TEST_F(MiniGameLevelFileTest, AMiniGamePieceTakesOnlyTheKeysOfASplinePiece) {
    game::LevelDescription description;
    std::string error;
    EXPECT_FALSE(game::LevelFile::Parse(
        R"({"roads": [{"kind": "miniGame", "width": 6, "points": [[0,0,0],[0,0,5]], "breakable": "X"}]})",
        "bad.json", description, error));
    // The message is compared whole: the file name passed to Parse, the JSON path with the index
    // of the road, and the reason.
    EXPECT_EQ(error, "bad.json: $.roads[0].breakable: unknown key");
}

}  // namespace
}  // namespace minigame_test
