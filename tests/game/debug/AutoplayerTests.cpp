// The built-in player: it leaves the menu by a tap or the start button, steers with a drag,
// presses the panels' buttons, and counts the levels it got through.

#include "game/debug/Autoplayer.h"

#include "engine/core/Object.h"
#include "game/ui/IPlinkoUpgradeStage.h"
#include "game/ui/ScreensTestWorld.h"

#include <algorithm>

namespace {

using game::Autoplayer;
using game::GameState;

// Adds an autoplayer to the screens' test world and waits on the game manager's state, so each
// test can let the player act and then look at its counters.
class AutoplayerTest : public screens_test::ScreensTestWorld {
protected:
    // The manager and the start mode are set before the caller steps the world again, so the
    // player's first frame already sees both.
    Autoplayer* AddAutoplayer(Autoplayer::StartMode mode) {
        auto* player = world.scene().CreateGameObject("Autoplayer")->AddComponent<Autoplayer>();
        player->gameManager = manager;
        player->startMode = mode;
        return player;
    }
    // Returns false when the state is not reached within the given frames, which turns a stuck
    // player into a failed assertion and not an endless loop.
    bool WaitFor(GameState state, int frames = 300) {
        return StepUntil([&] { return manager->CurrentGameState() == state; }, frames);
    }
};

TEST_F(AutoplayerTest, PressesTheStartButtonThroughTheEventSystem) {
    RunToMenu();
    int startClicks = 0;
    auto sub = events->FindButton(game::ScreensBuilder::kStartButton)->onClick.Subscribe([&] {
        ++startClicks;
    });
    Autoplayer* player = AddAutoplayer(Autoplayer::StartMode::StartButton);
    ASSERT_TRUE(WaitFor(GameState::Gameplay));
    // The button's own event and the player's counter must agree, which shows that the press
    // really went through the button.
    EXPECT_EQ(startClicks, 1);
    EXPECT_EQ(player->ButtonsPressed(), 1);
    EXPECT_EQ(player->Taps(), 0);
}

TEST_F(AutoplayerTest, TapsTheOpenSceneToStart) {
    RunToMenu();
    Autoplayer* player = AddAutoplayer(Autoplayer::StartMode::Tap);
    ASSERT_TRUE(WaitFor(GameState::Gameplay));
    EXPECT_EQ(player->Taps(), 1);
    EXPECT_EQ(player->ButtonsPressed(), 0);
}

TEST_F(AutoplayerTest, SteersWithADragWhileRunningAndLetsGoAfter) {
    RunToMenu();
    Autoplayer* player = AddAutoplayer(Autoplayer::StartMode::StartButton);
    ASSERT_TRUE(WaitFor(GameState::Gameplay));
    ASSERT_TRUE(StepUntil([&] { return player->IsSteering(); }, 120));
    // Starts with the limits reversed, so the first pointer position replaces both.
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < 150; ++i) {
        world.Step();
        // The button must stay down on every one of the 150 frames; a single release would break
        // the drag.
        ASSERT_TRUE(input->GetMouseButton(0));
        minX = std::min(minX, input->MousePosition().x);
        maxX = std::max(maxX, input->MousePosition().x);
    }
    // 0.4 of 1080 is 432, the least distance between the leftmost and rightmost pointer positions.
    EXPECT_GT(maxX - minX, 0.4f * 1080.0f);  // a sweep across most of the road
    gameplay->FinishGameplay(false);
    world.StepFrames(3);
    EXPECT_FALSE(player->IsSteering());
    EXPECT_EQ(player->Deaths(), 1);
}

TEST_F(AutoplayerTest, PlaysLevelAfterLevel) {
    RunToMenu();
    Autoplayer* player = AddAutoplayer(Autoplayer::StartMode::Alternate);
    for (int level = 0; level < 3; ++level) {
        ASSERT_TRUE(WaitFor(GameState::Gameplay)) << "level " << level;
        // Passes true, false, true: the middle run is lost. All three still count as finished and
        // move the level index on, hence 3 finished, 1 death and index 3 below.
        gameplay->FinishGameplay(level != 1);  // no player yet: the test ends each run
        ASSERT_TRUE(WaitFor(GameState::Menu));
    }
    EXPECT_EQ(player->LevelsFinished(), 3);
    EXPECT_EQ(player->Deaths(), 1);
    EXPECT_EQ(levels->LinearLevelIndex(), 3);
    EXPECT_EQ(player->Taps(), 2);  // alternate: tap, button, tap
    EXPECT_GE(player->ButtonsPressed(), 1);
}

// A stage that never runs out: each purchase succeeds and is counted, so only the player's own
// limit can stop the buying.
class CountingStage final : public engine::Component, public game::IPlinkoUpgradeStage {
public:
    int added = 0;
    bool CanAddNewMultiplier() const override { return true; }
    int GetNextMultiplierPrice() const override { return 10; }
    bool TryAddNewCoinMultiplier() override { return ++added > 0; }
    bool TryEndStage() override { return true; }
};

TEST_F(AutoplayerTest, BuysOnThePlinkoScreenThenContinues) {
    RunToMenu();
    auto* stage = levels->CurrentLevelObject()->AddComponent<CountingStage>();
    Autoplayer* player = AddAutoplayer(Autoplayer::StartMode::StartButton);
    player->plinkoPurchases = 2;
    ASSERT_TRUE(WaitFor(GameState::Gameplay));
    gameplay->ForceChangeGameplayStage(game::GameplayStage::PlinkoUpgradeStage, false);
    ASSERT_EQ(manager->CurrentGameState(), GameState::PlinkoUpgrade);
    engine::Ref<CountingStage> ref = stage;
    int added = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            // The count is copied on each step while the stage still exists, because the level
            // that carries it may be gone once the menu is back.
            if (ref) added = ref->added;
            return manager->CurrentGameState() == GameState::Menu;
        },
        300));
    // Equals plinkoPurchases, although the stage would have sold more.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(player->LevelsFinished(), 1);
}

}  // namespace
