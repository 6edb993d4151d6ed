// The screen manager: one panel per game state, the level HUD, the hand-over from loading to
// the first menu, and the money counter's animation per kind of wallet change.

#include "engine/render/Camera.h"
#include "game/ui/UIManager.h"

#include "ScreensTestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/economy/PlayerWallet.h"
#include "game/ui/CurrencyHudWidget.h"
#include "game/ui/FinishFailPanel.h"
#include "game/ui/FinishSuccessPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/PlinkoPanel.h"

namespace {

using game::GameState;

// Checks that the screens follow the game: which panel is up in each state, when the level HUD
// shows and what it reads, and how a wallet change reaches the money counter. Tests either step
// the world from BuildGame, where the first frame enters Loading and the menu follows after three
// seconds, or run to the menu and then force states and change the wallet directly. State changes
// take effect inside the call, so many checks follow with no frame between; the counter's
// animations and flying coins need stepped time.
class UIManagerTest : public screens_test::ScreensTestWorld {
protected:
    // Null means that no panel is up. Two panels at once fail the test but still return the first
    // one; EXPECT is used because ASSERT cannot sit in a function that returns a value.
    game::UIPanelBase* OnlyShownPanel() {
        auto shown = ui->ShownPanels();
        EXPECT_LE(shown.size(), 1u);
        return shown.empty() ? nullptr : shown.front();
    }
    bool HudActive() { return ui->levelHUD->activeSelf(); }
};

TEST_F(UIManagerTest, EveryPanelStartsHiddenAndLoadingComesUpOnTheFirstFrame) {
    BuildGame();
    // Pins the count first, since the loop below would pass without checking anything on an empty
    // list.
    ASSERT_EQ(ui->AllPanels().size(), 6u);
    for (game::UIPanelBase* panel : ui->AllPanels()) {
        EXPECT_FALSE(panel->IsShown());
        // Hidden means both transparent and open to raycasts; a panel that was merely transparent
        // would still swallow the clicks meant for whatever lies beneath it.
        EXPECT_EQ(panel->CanvasGroup()->alpha(), 0.0f);
        EXPECT_FALSE(panel->CanvasGroup()->blocksRaycasts());
    }
    world.Step();
    EXPECT_EQ(manager->CurrentGameState(), GameState::Loading);
    EXPECT_EQ(OnlyShownPanel(), ui->loadingPanel.Get());
    // Full alpha after a single frame: the panel does not fade in.
    EXPECT_EQ(ui->loadingPanel->CanvasGroup()->alpha(), 1.0f);
    EXPECT_FALSE(HudActive());
}

TEST_F(UIManagerTest, LoadingHandsOverAfterThreeSecondsOfGameTime) {
    BuildGame();
    world.StepSeconds(2.9);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Loading);
    EXPECT_FALSE(gameplay->IsInitialized());
    for (game::UIPanelBase* panel : ui->AllPanels()) EXPECT_FALSE(panel->IsInitialized());

    // Frozen game time holds the loading screen, however long the wall clock runs.
    world.time().timeScale = 0.0f;
    // Two seconds' worth of frames at 1/60 s, while only 0.1 s of loading was left. A timer that
    // ignored the time scale would have finished here.
    world.StepFrames(120);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Loading);
    world.time().timeScale = 1.0f;

    // Brings game time to 2.9 + 0.2 = 3.1 s, just past the three seconds; the frozen frames add
    // nothing.
    world.StepSeconds(0.2);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_TRUE(gameplay->IsInitialized());
    for (game::UIPanelBase* panel : ui->AllPanels()) {
        EXPECT_TRUE(panel->IsInitialized());
        EXPECT_EQ(panel->GameManager(), manager);
    }
    EXPECT_EQ(OnlyShownPanel(), ui->menuPanel.Get());
    EXPECT_TRUE(HudActive());
    // The exact list shows that each state was announced once, with nothing in between.
    EXPECT_EQ(states, (std::vector<GameState>{GameState::Loading, GameState::Menu}));
}

TEST_F(UIManagerTest, TheLoadingPanelTicksOnlyWhileItWaits) {
    BuildGame();
    game::LoadingPanel* loading = ui->loadingPanel.Get();
    world.StepSeconds(3.1);
    ASSERT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_EQ(loading->updateEventMask(), unsigned{engine::kUseNoUpdate});

    // Shown again, it waits (and ticks) afresh.
    loading->ShowPanel();
    // The mask switches inside ShowPanel itself, before any frame has run.
    EXPECT_EQ(loading->updateEventMask(), unsigned{engine::kUseUpdate});
    world.StepSeconds(1.0);
    EXPECT_TRUE(loading->IsLoading());
    // Near 1 and not above 4, so the first wait of three seconds is not carried over. The
    // tolerance is three frames of 1/60 s.
    EXPECT_NEAR(loading->Elapsed(), 1.0f, 0.05f);
}

TEST_F(UIManagerTest, ScreensMadeAfterTheFirstFrameStillShowLoading) {
    BuildGame();
    ui->gameObject()->SetActive(false);
    // Leaves ui dangling until Build assigns it again, so nothing may touch it during the step
    // between.
    engine::DestroyImmediate(ui->gameObject());
    world.Step();  // the game enters Loading with no screens listening
    ui = game::ScreensBuilder::Build(world.scene(), manager, screensConfigs);
    // The change to Loading was announced before these screens existed, so they have to pick up
    // the current state by themselves.
    world.Step();
    EXPECT_TRUE(ui->loadingPanel->IsShown());
    EXPECT_TRUE(StepUntil([&] { return manager->CurrentGameState() == GameState::Menu; }, 400));
}

// One row of the table below. The year bar value is what is expected after entering the state,
// which for some rows depends on the row before.
struct StatePanelCase {
    GameState state;
    const char* panel;  // object name of the panel shown, or "" for none
    bool yearBarActive;
};

TEST_F(UIManagerTest, EachStateShowsItsPanel) {
    RunToMenu();
    engine::GameObject* yearBar = world.scene().CreateGameObject("YearBar");
    ui->yearDisplayPanel = yearBar;
    // Keep the order of the rows. FinishFail leaves the year bar as it was, so its false comes
    // from PlinkoUpgrade just above; placed after Menu, the same row would have to expect true.
    // The value 42 names no state and checks that an unknown one hides every panel.
    const StatePanelCase cases[] = {
        {GameState::Gameplay, "GameplayPanel", true},
        {GameState::Plinko, "GameplayPanel", false},  // the gameplay panel stays over the board
        {GameState::PlinkoUpgrade, "PlinkoPanel", false},
        {GameState::FinishFail, "FinishFailPanel", false},  // the year bar keeps its state
        {GameState::Menu, "MenuPanel", true},
        {GameState::Loading, "LoadingPanel", true},
        {static_cast<GameState>(42), "", true},
    };
    for (const StatePanelCase& c : cases) {
        SCOPED_TRACE(game::GameStateName(c.state));
        manager->ForceChangeGameState(c.state);
        game::UIPanelBase* shown = OnlyShownPanel();
        // An empty name starts with its terminator, so this test is false for it and the row
        // expects no panel.
        if (*c.panel) {
            ASSERT_NE(shown, nullptr) << "expected " << c.panel;
            EXPECT_EQ(shown->gameObject()->name(), c.panel);
        } else {
            EXPECT_EQ(shown, nullptr);
        }
        EXPECT_EQ(yearBar->activeSelf(), c.yearBarActive);
        EXPECT_EQ(HudActive(), c.state != GameState::Loading);
    }
}

TEST_F(UIManagerTest, FinishSuccessWithoutStagesMovesOnToTheNextLevel) {
    withoutFinishStages = true;
    RunToMenu();
    manager->StartGameplay();
    gameplay->FinishGameplay(true);
    EXPECT_EQ(levels->LinearLevelIndex(), 1);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_EQ(OnlyShownPanel(), ui->menuPanel.Get());
    // With an empty list the index stays at 0 and points at no stage, so the current stage is
    // null.
    EXPECT_EQ(ui->finishSuccessPanel->CurrentStageIndex(), 0);
    EXPECT_EQ(ui->finishSuccessPanel->CurrentStage(), nullptr);
    // The label counts from one: linear index 1 reads "Level 2".
    EXPECT_EQ(ui->levelText->text(), "Level 2");
}

TEST_F(UIManagerTest, EnteringMenuRefreshesTheHudEachTime) {
    RunToMenu();
    EXPECT_EQ(ui->levelText->text(), "Level 1");
    // The 100 is the StartingMoney that the fixture puts into the configs.
    EXPECT_EQ(ui->currencyHudWidget->DisplayedAmount(), 100.0f);

    // Changes the HUD does not hear about (another wallet object, a new level index) show up
    // at the next menu entry, and a retry enters the menu again.
    ASSERT_TRUE(store->SetFloat("MainWallet", 250.0f));
    // Only the label is under test, so an index beyond the two registered levels will do: 4 reads
    // "Level 5".
    levels->SetLinearLevelIndex(4);
    // Hidden by hand because the game is already in Menu. The panel can be up again below only if
    // the retry really enters the state once more.
    ui->menuPanel->HidePanel();
    manager->RetryGameplay();
    EXPECT_EQ(states.back(), GameState::Menu);
    EXPECT_TRUE(ui->menuPanel->IsShown());
    EXPECT_EQ(ui->levelText->text(), "Level 5");
    EXPECT_EQ(ui->currencyHudWidget->DisplayedAmount(), 250.0f);
}

TEST_F(UIManagerTest, FinishFailRetriesTheSameLevel) {
    RunToMenu();
    manager->ForceChangeGameState(GameState::FinishFail);
    EXPECT_TRUE(ui->finishFailPanel->IsShown());
    EXPECT_TRUE(Click(game::ScreensBuilder::kRetryButton));
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_EQ(levels->LinearLevelIndex(), 0);
}

TEST_F(UIManagerTest, WalletChangesAnimateTheCounterByKind) {
    RunToMenu();
    game::CurrencyHudWidget* widget = ui->currencyHudWidget.Get();
    game::PlayerWallet* wallet = manager->MainWallet();

    // None: the counter jumps to the final amount.
    wallet->SetExactCurrency(40.0f);
    // No frame has run since the change, so only a jump can give this value.
    EXPECT_EQ(widget->DisplayedAmount(), 40.0f);
    EXPECT_EQ(ui->currencyHudWidget->amountText->text(), "40");

    // Text: it counts up over its count duration, without coins.
    wallet->ChangeCurrencyInternalScreen(60.0f, "test", game::CurrencyAnimation::Text);
    // The target moves at once, 40 + 60 = 100, while the displayed amount catches up over the
    // following frames.
    EXPECT_EQ(widget->TargetAmount(), 100.0f);
    EXPECT_EQ(widget->FlyingParticleCount(), 0);
    world.StepSeconds(widget->countDuration * 0.5);
    EXPECT_GT(widget->DisplayedAmount(), 40.0f);
    EXPECT_LT(widget->DisplayedAmount(), 100.0f);
    // With the half already stepped this makes one and a half durations, enough for the count to
    // land exactly on 100.
    world.StepSeconds(widget->countDuration);
    EXPECT_EQ(widget->DisplayedAmount(), 100.0f);

    // Blast: coins fly from the screen point; each arrival adds its share and buzzes once.
    const std::size_t buzzes = Vibrations().size();
    int arrivals = 0;
    auto sub = widget->OnParticleArrived.Subscribe([&] { ++arrivals; });
    wallet->AddCurrencyWithBlast(game::IncomeData{"test", 5.0f, false}, glm::vec2(540.0f, 600.0f));
    // An income of 5 sends out five coins. Their money counts as in flight, and the display stays
    // at 100 until they arrive.
    EXPECT_EQ(widget->FlyingParticleCount(), 5);
    EXPECT_FLOAT_EQ(widget->InFlightAmount(), 5.0f);
    EXPECT_EQ(widget->DisplayedAmount(), 100.0f);
    ASSERT_TRUE(StepUntil([&] { return arrivals == 5; }, 120));
    // The last coin only raises the target; the counter then needs its count duration to reach it.
    world.StepSeconds(widget->countDuration + 0.1);
    EXPECT_EQ(widget->DisplayedAmount(), wallet->CurrencyAmount());
    EXPECT_EQ(widget->FlyingParticleCount(), 0);
    // Measured against the number taken before the blast, so earlier vibrations don't matter: five
    // arrivals, five more.
    ASSERT_EQ(Vibrations().size(), buzzes + 5);
    EXPECT_EQ(Vibrations().back(), engine::HapticPreset::SoftImpact);
}

TEST_F(UIManagerTest, ABlastWithoutAScreenPointStillCounts) {
    RunToMenu();
    game::PlayerWallet* wallet = manager->MainWallet();
    wallet->ChangeCurrencyInternalScreen(20.0f, "test", game::CurrencyAnimation::Blast);
    EXPECT_TRUE(log.Contains("no screen position"));
    EXPECT_EQ(ui->currencyHudWidget->FlyingParticleCount(), 0);
    world.StepSeconds(1.0);
    // The money arrives without coins: 100 at the start plus 20.
    EXPECT_EQ(ui->currencyHudWidget->DisplayedAmount(), 120.0f);
}

// A change that starts in the world is projected by the main camera on the UI side; without a
// camera the money still counts, without coins.
TEST_F(UIManagerTest, ABlastFromAWorldPointFliesFromWhereTheCameraSeesIt) {
    RunToMenu();
    game::PlayerWallet* wallet = manager->MainWallet();
    game::CurrencyHudWidget* widget = ui->currencyHudWidget.Get();
    wallet->AddCurrencyWithBlast(game::IncomeData{"test", 3.0f, false}, glm::vec3(0, 0, 10));
    EXPECT_TRUE(log.Contains("no main camera"));
    EXPECT_EQ(widget->FlyingParticleCount(), 0);

    engine::GameObject* cameraObject = world.scene().CreateGameObject("Main Camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->AddComponent<engine::Camera>();
    // The same blast again, with the screens not rebuilt, so the camera is looked up when the
    // blast happens. The three coins are all from this call, as the first sent none.
    wallet->AddCurrencyWithBlast(game::IncomeData{"test", 3.0f, false}, glm::vec3(0, 0, 10));
    EXPECT_EQ(widget->FlyingParticleCount(), 3);
}

TEST_F(UIManagerTest, SettingTheAmountDropsCoinsInFlight) {
    RunToMenu();
    game::CurrencyHudWidget* widget = ui->currencyHudWidget.Get();
    // Goes straight to the widget and leaves the wallet out of it. If these coins still landed
    // after the amount is set, the display would climb past 500, to 530 with all three.
    widget->AddCurrencyWithAnimation(30.0f, {540.0f, 600.0f}, 1.0f, 3);
    EXPECT_EQ(widget->FlyingParticleCount(), 3);
    widget->SetCurrencyAmount(500.0f);
    world.StepSeconds(2.0);
    EXPECT_EQ(widget->DisplayedAmount(), 500.0f);  // no late coins on top of the exact amount
}

}  // namespace
