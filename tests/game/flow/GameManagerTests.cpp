// The top of the game: start-up, the state machine and the operations that move between states,
// the level reports to the game status, and the per-frame step (desaturation, menu tap).

#include "game/flow/GameManager.h"

#include "FlowTestWorld.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/RemoteConfigStore.h"
#include "engine/tween/TweenManager.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/UpgradesController.h"
#include "game/elements/HighScoreTracker.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "marketing/GameStatus.h"
#include "marketing/MarketingManager.h"
#include "marketing/Parameters.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using game::GameManager;
using game::GameState;
using StatusState = VornGames::Marketing::GameStatus::GameState;
using VornGames::Marketing::MarketingManager;

using Transition = std::pair<GameState, GameState>;

// Builds a two-level gameplay but leaves the manager out, because a manager takes its settings in
// its first frame. A test therefore changes configs or adds engine components first and calls
// StartManager or RunToMenu afterwards.
class GameManagerTest : public flow_test::FlowTestWorld {
protected:
    GameManagerTest() {
        for (const char* name : {"Level01", "Level02"}) RegisterEmptyTemplate(name);
        // The unique ids differ from the list positions on purpose: index 0 has id 101 and
        // readable number 1, so a test can tell which of the three a value came from.
        levels = game::LevelManager::Instance();
        levels->levelDatas = {{101, "Level01"}, {102, "Level02"}};
        engine::GameObject* root = world.scene().CreateGameObject("Gameplay");
        gameplay = root->AddComponent<game::GameplayController>();
        upgrades = root->AddComponent<game::UpgradesController>();
        upgrades->AllUpgradeItems = game::UpgradesController::CreateAllKinds();
        // The links are set by hand before any frame runs, since gameplay initialization reaches
        // the levels and the upgrades through these two fields.
        gameplay->levelManager = levels;
        gameplay->upgradesController = upgrades;
        MarketingManager::Instance()->marketingConfigs.MarketingManagerLogLevel = 8;
    }

    // A GameManager wired to the fixture's gameplay, started by one frame.
    GameManager* StartManager(bool withGameplay = true) {
        manager = world.scene().CreateGameObject("GameManager")->AddComponent<GameManager>();
        manager->gameConfigs = &configs;
        if (withGameplay) manager->gameplayController = gameplay;
        // Subscribed before the first step so that the change from None to Loading, raised during
        // start-up, is recorded too. A later subscription would miss it.
        sub = manager->OnGameStateChanged.Subscribe(
            [this](GameState from, GameState to) { transitions.emplace_back(from, to); });
        world.Step();
        return manager;
    }

    // Start-up through to the first level waiting in the menu.
    void RunToMenu() {
        // The order is part of the flow: the first frame creates the live configuration and the
        // wallet, InitializeAfterLoading wires the gameplay to them, and PrepareGameplay then
        // builds the level and enters Menu.
        StartManager();
        manager->InitializeAfterLoading();
        manager->PrepareGameplay();
    }

    game::LevelManager* levels = nullptr;
    game::GameplayController* gameplay = nullptr;
    game::UpgradesController* upgrades = nullptr;
    GameManager* manager = nullptr;
    std::vector<Transition> transitions;
    // Declared after transitions, so it is destroyed before the vector its handler writes to.
    engine::Subscription sub;
};

TEST_F(GameManagerTest, FirstFrameSetsUpTheRunEvenWithoutCollaborators) {
    auto* tweens = world.Add<engine::TweenManager>();
    // Has to be set before the manager starts, since the live copy and the opening balance are
    // both taken in the first frame: 25 here becomes 25 in the copy and 25.0 in the wallet.
    configs.StartingMoney = 25;
    StartManager(false);

    // The live copy is a copy: the asset is never written to.
    ASSERT_NE(game::GameConfigs::Instance(), nullptr);
    EXPECT_NE(game::GameConfigs::Instance(), &configs);
    // The manager's own pointer is moved from the asset to the copy, so code that reads settings
    // through the manager and code that goes through Instance see the same values.
    EXPECT_EQ(manager->gameConfigs, game::GameConfigs::Instance());
    EXPECT_EQ(game::GameConfigs::Instance()->StartingMoney, 25);

    ASSERT_NE(manager->MainWallet(), nullptr);
    EXPECT_EQ(manager->MainWallet()->DataPrefKey(), "MainWallet");
    // The opening balance is written to the store during start-up, not merely held in memory until
    // the first transaction.
    EXPECT_TRUE(manager->MainWallet()->IsDataSaved());
    EXPECT_EQ(manager->MainWallet()->CurrencyAmount(), 25.0f);

    EXPECT_EQ(world.time().targetFrameRate, 60);
    EXPECT_EQ(tweens->tweensCapacity(), 500);
    EXPECT_EQ(tweens->sequencesCapacity(), 500);
    EXPECT_FALSE(input->MultiTouchEnabled());
    EXPECT_EQ(transitions, (std::vector<Transition>{{GameState::None, GameState::Loading}}));
    // Loading is not over after the first frame. It ends when the state moves on to Menu, which
    // here takes the later PrepareGameplay call.
    EXPECT_FALSE(manager->IsLoadingFinished());
    EXPECT_TRUE(log.Contains("no gameplay controller"));

    // Without a gameplay controller the flow still moves through its states.
    manager->InitializeAfterLoading();
    manager->PrepareGameplay();
    manager->StartGameplay();
    EXPECT_EQ(manager->CurrentGameState(), GameState::Gameplay);
}

TEST_F(GameManagerTest, AnExistingLiveConfigurationIsKept) {
    // Makes the fixture's configs the live instance before the manager starts. The manager then
    // adopts it instead of copying, so both pointers compare equal to &configs.
    UseLiveConfigs();
    StartManager();
    EXPECT_EQ(game::GameConfigs::Instance(), &configs);
    EXPECT_EQ(manager->gameConfigs, &configs);
}

TEST_F(GameManagerTest, ASecondManagerRemovesItself) {
    StartManager();
    // A Ref reads as null once its object is destroyed, so the test can ask about the copy after
    // the step. A raw pointer would dangle there.
    engine::Ref<engine::GameObject> copy = world.scene().CreateGameObject("Copy");
    copy->AddComponent<GameManager>();
    world.Step();
    EXPECT_FALSE(copy);
    EXPECT_EQ(GameManager::Instance(), manager);
}

TEST_F(GameManagerTest, RemoteOverridesApplyOnceAfterLoading) {
    auto* remote = world.Add<engine::RemoteConfigStore>();
    // The overrides must be in the store before InitializeAfterLoading, which is the step that
    // reads them.
    remote->SetInt("LevelSkipCountAtRepeat", 3);
    remote->SetString("PowerUpgradeItemPrices", "5_6");
    StartManager();
    manager->InitializeAfterLoading();

    const game::GameConfigs* live = game::GameConfigs::Instance();
    EXPECT_TRUE(live->IsRemoteConfigApplied());
    EXPECT_EQ(live->LevelSkipCountAtRepeat, 3);
    EXPECT_EQ(configs.LevelSkipCountAtRepeat, 0);  // the asset stays as shipped
    EXPECT_TRUE(upgrades->IsRemoteConfigApplied());
    // The text is split at the underscore, so "5_6" gives the two prices 5 and 6 and replaces the
    // whole list rather than adding to it.
    EXPECT_EQ(upgrades->GetUpgradeItem<game::PowerUpgradeItem>()->Prices, (std::vector<int>{5, 6}));
    EXPECT_TRUE(MarketingManager::Instance()->IsInitialized());
    EXPECT_TRUE(gameplay->IsInitialized());

    // A second pass with a new remote value leaves 3 in place: once applied, the overrides are not
    // read again, so settings cannot shift in the middle of a run.
    remote->SetInt("LevelSkipCountAtRepeat", 9);
    manager->InitializeAfterLoading();
    EXPECT_EQ(live->LevelSkipCountAtRepeat, 3);
}

TEST_F(GameManagerTest, DisabledRemoteConfigReadsNoRemoteValue) {
    world.Add<engine::RemoteConfigStore>()->SetInt("LevelSkipCountAtRepeat", 3);
    StartManager();
    // May be set after the first frame, because remote values are first looked at in
    // InitializeAfterLoading. Setting it after that call would be too late.
    manager->disableRemoteConfig = true;
    manager->InitializeAfterLoading();
    EXPECT_FALSE(game::GameConfigs::Instance()->IsRemoteConfigApplied());
    EXPECT_EQ(game::GameConfigs::Instance()->LevelSkipCountAtRepeat, 0);
    EXPECT_FALSE(upgrades->IsRemoteConfigApplied());
}

TEST_F(GameManagerTest, DebugConsoleStartsWhenEnabledAndItsPanelFreezesTime) {
    auto* console = world.Add<engine::DebugConsole>();
    // Goes into the asset before the start, so the live copy made in the first frame carries it.
    configs.EnableDebugConsole = true;
    StartManager();
    manager->InitializeAfterLoading();
    EXPECT_TRUE(console->IsInitialized());
    EXPECT_TRUE(console->TriggerEnabled());
    EXPECT_TRUE(console->ErrorNotificationEnabled());

    // Starting from 0.5 tells the two possible behaviours apart: restoring the earlier scale would
    // give 0.5, while closing the panel sets 1.
    world.time().timeScale = 0.5f;
    ASSERT_TRUE(console->SetPanelVisible(true));
    EXPECT_EQ(world.time().timeScale, 0.0f);
    console->SetPanelVisible(false);
    EXPECT_EQ(world.time().timeScale, 1.0f);  // whatever it was before
}

TEST_F(GameManagerTest, DebugConsoleStaysOffWhenNotEnabledUnlessTheRunForcesIt) {
    auto* console = world.Add<engine::DebugConsole>();
    StartManager();
    manager->InitializeAfterLoading();
    EXPECT_FALSE(console->IsInitialized());

    // The program's switch opens it while the asset still says no.
    manager->forceDebugConsole = true;
    // The first call declined the console and this one starts it, so the decision is taken anew on
    // each call instead of being remembered.
    manager->InitializeAfterLoading();
    EXPECT_TRUE(console->IsInitialized());
    EXPECT_TRUE(console->TriggerEnabled());
    EXPECT_FALSE(configs.EnableDebugConsole);
    EXPECT_FALSE(game::GameConfigs::Instance()->EnableDebugConsole);
}

TEST_F(GameManagerTest, LevelLifeMovesThroughTheStatesAndReportsEachMoment) {
    RunToMenu();
    auto* status = MarketingManager::GameStatus();
    ASSERT_NE(status, nullptr);
    std::vector<StatusState> reports;
    std::vector<int> finishDepths;
    // Subscribed after RunToMenu, so the first level's own Menu report is not in the list. The
    // Menu seen at the end belongs to level 2.
    auto statusSub = status->OnCurrentGameStateChanged.Subscribe(
        [&](StatusState s, const VornGames::Marketing::Parameters* p) {
            reports.push_back(s);
            if (s == StatusState::FinishFail || s == StatusState::FinishSuccess) {
                // A failed ASSERT inside the lambda leaves just the lambda, not the test. It still
                // protects the reads of p and of element 0 below.
                ASSERT_NE(p, nullptr);
                ASSERT_EQ(p->intVals().size(), 1u);
                EXPECT_EQ(p->intVals()[0].first, "PreEndingBlockReadableIndex");
                finishDepths.push_back(p->intVals()[0].second);
            }
        });
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_EQ(status->CurrentReadableLevelIndex(), 1);
    EXPECT_EQ(status->CurrentLevelUniqueID(), "101");

    manager->StartGameplay();
    EXPECT_TRUE(gameplay->IsActive());
    // The two outputs part here: the game state becomes FinishSuccess, while the status report is
    // FinishFail because the argument was false.
    gameplay->FinishGameplay(false);  // a death shows the same finish state as an arrival
    EXPECT_EQ(manager->CurrentGameState(), GameState::FinishSuccess);

    // Cleared so that the two log lines searched for below can only come from the hand-over to the
    // next level.
    log.Clear();
    manager->FullyFinishGameplay();
    EXPECT_EQ(levels->LinearLevelIndex(), 1);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_EQ(status->CurrentReadableLevelIndex(), 2);
    EXPECT_EQ(status->CurrentLevelUniqueID(), "102");
    const auto unloaded = std::find_if(log.Lines().begin(), log.Lines().end(), [](const auto& l) {
        return l.message.find("Level 1 unloaded") != std::string::npos;
    });
    const auto prepared = std::find_if(log.Lines().begin(), log.Lines().end(), [](const auto& l) {
        return l.message.find("Level 2 prepared") != std::string::npos;
    });
    ASSERT_NE(unloaded, log.Lines().end());
    ASSERT_NE(prepared, log.Lines().end());
    // Both iterators point into the same log, so a smaller one means an earlier line. The old
    // level has to be gone before the next one is prepared.
    EXPECT_LT(unloaded, prepared);

    // Unload shows up in the reports but has no counterpart in the transitions below: the state
    // machine goes straight from FinishSuccess to Menu.
    EXPECT_EQ(reports, (std::vector<StatusState>{StatusState::Gameplay, StatusState::FinishFail,
                                                 StatusState::Unload, StatusState::Menu}));
    // One finish gives one depth, and with no high-score tracker attached that depth is -1.
    EXPECT_EQ(finishDepths, std::vector<int>{-1});
    EXPECT_EQ(transitions, (std::vector<Transition>{{GameState::None, GameState::Loading},
                                                    {GameState::Loading, GameState::Menu},
                                                    {GameState::Menu, GameState::Gameplay},
                                                    {GameState::Gameplay, GameState::FinishSuccess},
                                                    {GameState::FinishSuccess, GameState::Menu}}));
}

TEST_F(GameManagerTest, ADeathReportsTheStoredHighScoreDepth) {
    auto* tracker = gameplay->gameObject()->AddComponent<game::HighScoreTracker>();
    // Attached before RunToMenu, so the tracker is already in place when the gameplay initializes.
    gameplay->highScoreTracker = tracker;
    RunToMenu();
    // Starts at 0, which is neither the -1 reported without a score nor the expected 3, so a
    // report that never arrives fails the test.
    int depth = 0;
    auto statusSub = MarketingManager::GameStatus()->OnCurrentGameStateChanged.Subscribe(
        [&](StatusState s, const VornGames::Marketing::Parameters* p) {
            if (s == StatusState::FinishFail) depth = p->intVals().at(0).second;
        });
    manager->StartGameplay();
    // The score is stored after the level has started, so the report has to read the depth at the
    // moment of the finish.
    ASSERT_TRUE(tracker->TryUpdateHighScore(3));
    gameplay->FinishGameplay(false);
    EXPECT_EQ(depth, 3);
}

TEST_F(GameManagerTest, RetryRebuildsTheSameLevelAndRaisesMenuToMenu) {
    RunToMenu();
    // Keeps hold of the old level across the retry. It is marked discarded at once but can still
    // be reached until the frame ends, and the Ref turns null after the step.
    engine::Ref<engine::GameObject> first = levels->CurrentLevelObject();
    transitions.clear();
    manager->RetryGameplay();
    // A change to the same state is still raised, because listeners have a new level to react to
    // even though the state's name is unchanged.
    EXPECT_EQ(transitions, (std::vector<Transition>{{GameState::Menu, GameState::Menu}}));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isDiscarded());
    world.Step();
    EXPECT_FALSE(first);
    ASSERT_NE(levels->CurrentLevelObject(), nullptr);
    EXPECT_EQ(levels->CurrentLevelUniqueID(), 101);
    EXPECT_EQ(levels->LinearLevelIndex(), 0);
}

TEST_F(GameManagerTest, EveryStateChangeIsRaisedAndLoadingEndsAfterLoading) {
    StartManager();
    struct Case {
        GameState state;
        bool loadingFinished;
    };
    // The cases run in order on one manager, each starting from the state the last one left. The
    // first goes from Loading back to None, and the repeated FinishFail checks that an equal state
    // is raised too.
    for (const Case c : {Case{GameState::None, false}, Case{GameState::Loading, false},
                         Case{GameState::Menu, true}, Case{GameState::FinishFail, true},
                         Case{GameState::FinishFail, true}}) {
        transitions.clear();
        const GameState before = manager->CurrentGameState();
        manager->ForceChangeGameState(c.state);
        EXPECT_EQ(transitions, (std::vector<Transition>{{before, c.state}}));
        EXPECT_EQ(manager->IsLoadingFinished(), c.loadingFinished) << game::GameStateName(c.state);
    }
}

TEST_F(GameManagerTest, MenuTapOutsideTheUIStartsTheLevel) {
    RunToMenu();
    bool overUI = true;
    // Captures overUI by reference, so flipping the variable later changes the answer without
    // registering the query again.
    input->SetPointerOverUIQuery([&](int) { return overUI; });

    input->Press(500, 500);
    world.Step();
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);  // the button decides
    // Released and stepped so that the next Press counts as a new tap and not as the same one
    // still held.
    input->Release(500, 500);
    world.Step();

    overUI = false;
    input->Press(500, 500);
    world.Step();
    EXPECT_EQ(manager->CurrentGameState(), GameState::Gameplay);
    input->Release(500, 500);
    world.Step();

    // Taps outside the menu start nothing.
    manager->ForceChangeGameState(GameState::FinishSuccess);
    input->Press(500, 500);
    world.Step();
    EXPECT_EQ(manager->CurrentGameState(), GameState::FinishSuccess);
}

TEST_F(GameManagerTest, BackgroundDesaturationIsWrittenWhenItChanges) {
    const int id = engine::Shader::PropertyToID("_BackgroundDesaturation");
    StartManager();
    EXPECT_TRUE(engine::Shader::HasGlobal(id));  // the first frame always writes
    EXPECT_EQ(engine::Shader::GetGlobalFloat(id), 0.0f);

    // Written to the live copy, which is what the running manager reads. Changing configs here
    // would have no effect, since the copy was taken in the first frame.
    game::GameConfigs::Instance()->BackgroundDesaturation = 0.4f;
    world.Step();
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(id), 0.4f);
    // The version moves when a global is written, so an equal version three frames later shows the
    // value was not written again, not even with the same number.
    const auto version = engine::Shader::GlobalsVersion();
    world.StepFrames(3);
    EXPECT_EQ(engine::Shader::GlobalsVersion(), version);  // unchanged: not rewritten

    // A shader global outlives the object that set it. The manager puts it back to 0 when
    // destroyed, or 0.4 would carry over into whatever runs next.
    engine::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(engine::Shader::GetGlobalFloat(id), 0.0f);
}

TEST_F(GameManagerTest, ProgressCountersFromASaveAtTheTopStayThereInsteadOfWrapping) {
    constexpr int kTop = std::numeric_limits<int>::max();
    // Both counters are in the store before the manager starts, as if left by an earlier run.
    ASSERT_TRUE(store->SetInt("LinearLevelIndex", kTop));
    ASSERT_TRUE(store->SetInt("FullyCompletedLevelCount", kTop));
    RunToMenu();
    // The readable number is normally the linear index plus one, as in 0 giving 1. At the largest
    // int that sum would overflow, so it stays at the top.
    EXPECT_EQ(levels->ReadableLinearLevelIndex(), kTop);
    manager->StartGameplay();
    gameplay->FinishGameplay(true);
    // Finishing normally moves the linear index up by one, for example from 0 to 1. Here it has to
    // stop at the limit, since a wrapped negative index could not be used to pick a level.
    manager->FullyFinishGameplay();
    EXPECT_EQ(levels->LinearLevelIndex(), kTop);
    EXPECT_EQ(store->GetInt("FullyCompletedLevelCount"), kTop);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu) << "the next level is still prepared";
}

TEST_F(GameManagerTest, ResetDeletesEveryKeyAndTheWalletReadsItsStartAgain) {
    configs.StartingMoney = 10;
    RunToMenu();
    // Brings the balance to 10 + 90 = 100, so reading 10 after the reset proves it came from the
    // configured start and not from the saved amount.
    manager->MainWallet()->AddCurrency({"test", 90, false});
    levels->SetLinearLevelIndex(4);
    manager->ResetSaveData();
    EXPECT_FALSE(store->HasKey("MainWallet"));
    // The index was set to 4 above. Reading 0 right after the reset, with no restart, shows it
    // follows the emptied store.
    EXPECT_EQ(levels->LinearLevelIndex(), 0);
    EXPECT_EQ(manager->MainWallet()->CurrencyAmount(), 10.0f);
}

// The conversion is a static function of the transaction alone, so a plain TEST without the
// fixture's world is enough.
TEST(GameManagerMoneyTest, OnlyChangesWithASourceReachAnalyticsTruncatedTowardZero) {
    game::TransactionData t;
    t.SourceID = "EnemyMoneyReward";
    t.ChangeAmount = 12.9f;
    t.FinalAmount = 40.99f;
    auto money = GameManager::MoneyTransactionFor(t);
    ASSERT_TRUE(money);
    EXPECT_EQ(money->amount, 12);
    EXPECT_EQ(money->finalAmount, 40);
    EXPECT_EQ(money->source, "EnemyMoneyReward");

    t.ChangeAmount = -3.7f;
    // Rounding down would give -4. Dropping the fraction gives -3, so spending is never reported
    // as larger than it was.
    EXPECT_EQ(GameManager::MoneyTransactionFor(t)->amount, -3);

    // A change without a source yields no transaction at all, rather than one with an empty name.
    t.SourceID.clear();
    EXPECT_FALSE(GameManager::MoneyTransactionFor(t));
}

}  // namespace

namespace {

// The finish panel hands over to the next level from inside the FinishSuccess raise; a listener
// added after start-up must still hear the two changes in the order they happened.
TEST_F(GameManagerTest, AStateChangeAskedForDuringARaiseWaitsSoLateListenersHearTheOrder) {
    RunToMenu();
    // Subscribed after the fixture's recorder and before the late listener, so it stands between
    // them. If its nested change were delivered at once, the late listener would hear of Menu
    // before FinishSuccess.
    auto panel = manager->OnGameStateChanged.Subscribe([this](GameState, GameState to) {
        if (to == GameState::FinishSuccess) manager->FullyFinishGameplay();
    });
    std::vector<Transition> late;
    std::vector<GameState> seenInside;
    auto lateSub = manager->OnGameStateChanged.Subscribe([&](GameState from, GameState to) {
        late.emplace_back(from, to);
        // The current state is read inside the handler, so the test also catches a manager that
        // has already moved on while it is still announcing the earlier change.
        seenInside.push_back(manager->CurrentGameState());
    });
    manager->StartGameplay();
    // Drops the change from Menu to Gameplay that StartGameplay has just raised, leaving the
    // hand-over alone in the lists.
    transitions.clear();
    late.clear();
    seenInside.clear();

    // This one call drives both changes: the finish raises FinishSuccess, the panel asks for the
    // next level during that raise, and the waiting change to Menu is delivered before the call
    // returns.
    gameplay->FinishGameplay(true);
    const std::vector<Transition> expected = {{GameState::Gameplay, GameState::FinishSuccess},
                                              {GameState::FinishSuccess, GameState::Menu}};
    EXPECT_EQ(transitions, expected);
    EXPECT_EQ(late, expected);
    // Each listener sees the state its event announces, not one asked for later.
    EXPECT_EQ(seenInside, (std::vector<GameState>{GameState::FinishSuccess, GameState::Menu}));
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_EQ(levels->LinearLevelIndex(), 1);
}

}  // namespace
