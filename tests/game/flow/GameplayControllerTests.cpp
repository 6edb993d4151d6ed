// One level's play: stages and their camera framings, the active state, the persistent
// counters, the end of gameplay and the effects of bought upgrades.

#include "game/flow/GameplayController.h"

#include "FlowTestWorld.h"
#include "engine/spline/SplineComputer.h"
#include "game/economy/IncomeUpgradeItem.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/UpgradeVisualEffector.h"
#include "game/economy/UpgradesController.h"
#include "game/elements/HighScoreTracker.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/minigames/IMiniGameCoinReceiver.h"
#include "game/minigames/MiniGameEntryGate.h"
#include "game/minigames/MiniGameItemBase.h"
#include "game/minigames/MiniGameItemManager.h"
#include "game/minigames/MiniGameTemplates.h"
#include "game/minigames/SampleMiniGame.h"
#include "game/player/MainPlayerController.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/PlinkoRoad.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollower_Transform.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <optional>
#include <vector>

namespace {

using game::CameraFraming;
using game::GameplayController;
using game::GameplayStage;
using game::GameState;

// ---- Framings as data ----

struct FramingCase {
    GameplayStage stage;
    bool isActive;
    // What the caller asks for. The last field is what the framing should answer, and the two
    // differ for the stages that refuse to jump.
    bool instant;
    float distance;  // first key of the framing (the fixture numbers the keys 1, 2, 3, ...)
    float offsetY;
    float offsetZ;
    // Left empty for framings that carry no far clip distance of their own.
    std::optional<float> far;
    bool forceInstant;
};

// Needs no world: ForStage works from its arguments and the configuration alone.
class CameraFramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(CameraFramingTest, EachStageTakesItsOwnKeys) {
    game::GameConfigs c;
    flow_test::NumberCameraKeys(
        c);  // runner 1..5, menu 6..10, mini-game 11..15, Plinko 16..21, upgrade 22..28
    const FramingCase k = GetParam();
    const CameraFraming f = CameraFraming::ForStage(k.stage, k.isActive, k.instant, c);
    EXPECT_EQ(f.distance, k.distance);
    // Distance, height, tilt and pan use neighbouring numbers, so one expected value settles all
    // four. Plinko starts at 16 and so expects 16, 17, 18 and 19, followed by 20 for the Z offset
    // and 21 for the far clip.
    EXPECT_EQ(f.height, k.distance + 1);
    EXPECT_EQ(f.tiltAngle, k.distance + 2);
    EXPECT_EQ(f.panAngle, k.distance + 3);
    EXPECT_EQ(f.finalOffsetY, k.offsetY);
    EXPECT_EQ(f.finalOffsetZ, k.offsetZ);
    EXPECT_EQ(f.nearClipDistance, std::nullopt);
    EXPECT_EQ(f.farClipDistance, k.far);
    EXPECT_TRUE(f.adjustFog);
    EXPECT_EQ(f.forceUpdateInstantly, k.forceInstant);
}

// Each row is a stage, whether play is active, whether a jump is asked for, and the expected keys.
// Runner, PreEnding and None share their framings, so for them the active flag picks between 1 and
// 6.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraFramingTest,
    ::testing::Values(
        // Plinko framings never jump, even when asked to.
        FramingCase{GameplayStage::Plinko, true, true, 16, 0, 20, 21.0f, false},
        FramingCase{GameplayStage::Plinko, false, false, 16, 0, 20, 21.0f, false},
        FramingCase{GameplayStage::PlinkoUpgradeStage, true, true, 22, 26, 27, 28.0f, false},
        FramingCase{GameplayStage::MiniGame, false, true, 11, 0, 15, std::nullopt, false},
        // Everything else: runner framing while active, menu framing otherwise.
        FramingCase{GameplayStage::Runner, true, false, 1, 0, 5, std::nullopt, false},
        FramingCase{GameplayStage::PreEnding, true, true, 1, 0, 5, std::nullopt, true},
        FramingCase{GameplayStage::None, true, false, 1, 0, 5, std::nullopt, false},
        FramingCase{GameplayStage::Runner, false, true, 6, 0, 10, std::nullopt, true},
        FramingCase{GameplayStage::PreEnding, false, false, 6, 0, 10, std::nullopt, false},
        FramingCase{GameplayStage::None, false, true, 6, 0, 10, std::nullopt, true}));

struct RoadCase {
    // The three flags are, in order: carries a mini-game, is a pre-ending road, is a Plinko road.
    GameplayController::RoadTraits road;
    GameplayStage stage;
};

class RoadStageTest : public ::testing::TestWithParam<RoadCase> {};

// The rules are tried in a fixed order: mini-game first, then pre-ending, then Plinko, with Runner
// for a road that matches none of them.
TEST_P(RoadStageTest, FirstMatchingRuleDecides) {
    EXPECT_EQ(GameplayController::StageForRoad(GetParam().road), GetParam().stage);
}

// The rows with several flags set pin down the order. All three true gives MiniGame, and
// pre-ending together with Plinko gives PreEnding; with single flags alone, any order would pass.
INSTANTIATE_TEST_SUITE_P(Table, RoadStageTest,
                         ::testing::Values(RoadCase{{false, false, false}, GameplayStage::Runner},
                                           RoadCase{{true, false, false}, GameplayStage::MiniGame},
                                           RoadCase{{true, true, true}, GameplayStage::MiniGame},
                                           RoadCase{{false, true, true}, GameplayStage::PreEnding},
                                           RoadCase{{false, false, true}, GameplayStage::Plinko}));

// ---- The controller in a world ----

class GameplayControllerTest : public flow_test::FlowTestWorld {
protected:
    // Assembles the whole gameplay together with a started manager, but leaves Initialize and
    // PrepareGameplay to the tests, because several of them change prices, effects or templates
    // first.
    GameplayControllerTest() {
        // Makes configs the live instance, so the manager does not copy it and the tests can
        // compare framings directly against the fixture's own values.
        UseLiveConfigs();
        for (const char* name : {"Level01", "Level02", "Player"}) RegisterEmptyTemplate(name);
        levels = game::LevelManager::Instance();
        levels->levelDatas = {{1, "Level01"}, {2, "Level02"}};

        engine::GameObject* root = world.scene().CreateGameObject("Gameplay");
        gameplay = root->AddComponent<GameplayController>();
        upgrades = root->AddComponent<game::UpgradesController>();
        upgrades->AllUpgradeItems = game::UpgradesController::CreateAllKinds();
        effector = root->AddComponent<game::UpgradeVisualEffector>();
        gameplay->levelManager = levels;
        gameplay->upgradesController = upgrades;
        gameplay->upgradeVisualEffector = effector;
        // A template name, looked up when a level is prepared, which is why "Player" is registered
        // above along with the levels.
        gameplay->mainPlayerControllerPrefab = "Player";

        manager = world.scene().CreateGameObject("GameManager")->AddComponent<game::GameManager>();
        manager->gameplayController = gameplay;
        world.Step();  // GameManager's first frame: the wallet exists from here on
        // The recorders are attached after the start-up frame, so the lists hold what the test
        // itself causes.
        stageSub = gameplay->OnGameplayStageChanged.Subscribe(
            [this](GameplayStage s) { stages.push_back(s); });
        finishSub =
            gameplay->OnGameplayFinished.Subscribe([this](bool ok) { finishes.push_back(ok); });
    }

    // Valid only after the manager's first frame, which the constructor has already run. There is
    // no null check.
    game::PlayerWallet& wallet() { return *manager->MainWallet(); }

    game::LevelManager* levels = nullptr;
    GameplayController* gameplay = nullptr;
    game::UpgradesController* upgrades = nullptr;
    game::UpgradeVisualEffector* effector = nullptr;
    game::GameManager* manager = nullptr;
    std::vector<GameplayStage> stages;
    std::vector<bool> finishes;
    // Declared after the two lists, so the subscriptions are destroyed before the vectors their
    // handlers write to.
    engine::Subscription stageSub, finishSub;
};

TEST_F(GameplayControllerTest, InitializeWiresUpgradesWalletAndLevels) {
    auto* income = upgrades->GetUpgradeItem<game::IncomeUpgradeItem>();
    // Set before Initialize, which applies the effect of the current upgrade level. With nothing
    // bought that is the first entry, so the multiplier becomes 1.25.
    income->Effects = {1.25f, 1.5f};
    gameplay->Initialize();
    EXPECT_TRUE(gameplay->IsInitialized());
    EXPECT_TRUE(upgrades->IsInitialized());
    // Compares addresses: the upgrades have to spend from the manager's wallet itself, not from a
    // second one with the same balance.
    EXPECT_EQ(upgrades->Wallet(), &wallet());
    EXPECT_FLOAT_EQ(wallet().IncomeMultiplier(), 1.25f);
    EXPECT_TRUE(effector->IsInitialized());
    EXPECT_TRUE(levels->IsInitialized());
}

TEST_F(GameplayControllerTest, PrepareStartUnloadWalkTheStagesAndFramings) {
    gameplay->Initialize();
    bool postLevelCreateSawLevel = false;
    // The index counts from 0, so 1 picks the second level, whose unique id is 2. The callback
    // runs after the level object has been created, so it may use the level.
    gameplay->PrepareGameplay(
        1, [&] { postLevelCreateSawLevel = levels->CurrentLevelObject() != nullptr; });

    EXPECT_TRUE(postLevelCreateSawLevel);
    EXPECT_EQ(levels->CurrentLevelUniqueID(), 2);
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::Runner);
    EXPECT_FALSE(gameplay->IsActive());
    // Guards the dereference of the optional framing in the next check.
    ASSERT_TRUE(gameplay->CurrentCameraFraming());
    // Before play starts the stage is already Runner but not active, so the framing takes the menu
    // keys, and it jumps because a freshly built level has no earlier view to ease from.
    EXPECT_EQ(*gameplay->CurrentCameraFraming(),
              CameraFraming::ForStage(GameplayStage::Runner, false, true, configs));  // menu, jump
    ASSERT_NE(gameplay->MainPlayerObject(), nullptr);
    // The player hangs under the gameplay object and not under the level, so unloading has to
    // discard it as well as the level.
    EXPECT_EQ(gameplay->MainPlayerObject()->transform()->parent(), gameplay->transform());
    EXPECT_EQ(effector->Targets(),
              std::vector<engine::Transform*>{gameplay->MainPlayerObject()->transform()});

    gameplay->StartGameplay();
    EXPECT_TRUE(gameplay->IsActive());
    EXPECT_EQ(*gameplay->CurrentCameraFraming(),
              CameraFraming::ForStage(GameplayStage::Runner, true, false, configs));  // eases in

    // Taken before the unload so that the test can follow the object from discarded to destroyed.
    engine::Ref<engine::GameObject> player = gameplay->MainPlayerObject();
    gameplay->UnloadGameplay();
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::None);
    ASSERT_TRUE(player);  // out of play at once, freed at the end of the frame
    EXPECT_TRUE(player->isDiscarded());
    EXPECT_FALSE(player->activeInHierarchy());
    world.Step();
    EXPECT_FALSE(player);
    EXPECT_EQ(levels->CurrentLevelObject(), nullptr);
    // Two entries for the whole walk: starting play changes the framing but not the stage, so it
    // raises no stage event.
    EXPECT_EQ(stages, (std::vector<GameplayStage>{GameplayStage::Runner, GameplayStage::None}));
}

TEST_F(GameplayControllerTest, StageChangesOnlyOnRealChangesAndFollowTheActiveState) {
    gameplay->PrepareGameplay(0, nullptr);
    // Drops the Runner stage raised by PrepareGameplay. Asking for Runner again below must then
    // leave the list empty.
    stages.clear();
    gameplay->ChangeGameplayStage(GameplayStage::Runner, false);
    EXPECT_TRUE(stages.empty());

    // In the menu the pre-ending stretch is framed like the menu.
    gameplay->ApplyActiveRoad({false, true, false});
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::PreEnding);
    EXPECT_EQ(gameplay->CurrentCameraFraming()->distance, configs.CameraMenuModeDistance);

    // The stage stays PreEnding here, yet the framing goes from the menu distance to the runner
    // distance. Starting play must therefore work out the framing again even without a stage
    // change.
    gameplay->StartGameplay();
    EXPECT_EQ(gameplay->CurrentCameraFraming()->distance, configs.CameraRunnerModeDistance);
    gameplay->ApplyActiveRoad({true, false, false});
    EXPECT_EQ(gameplay->CurrentCameraFraming()->distance, configs.CameraMiniGameModeDistance);
    EXPECT_FALSE(gameplay->CurrentCameraFraming()->forceUpdateInstantly);
    EXPECT_EQ(stages,
              (std::vector<GameplayStage>{GameplayStage::PreEnding, GameplayStage::MiniGame}));
}

TEST_F(GameplayControllerTest, PlinkoRoadGivesTheStageButOnlyForcingGivesTheState) {
    gameplay->PrepareGameplay(0, nullptr);
    // The state is set directly on the manager, since this test drives the controller without
    // going through the manager's own start of play.
    manager->ChangeCurrentGameState(GameState::Gameplay);
    std::vector<GameState> states;
    auto sub = manager->OnGameStateChanged.Subscribe(
        [&](GameState, GameState current) { states.push_back(current); });

    // Applying a road touches the stage alone. The manager's state remains Gameplay although the
    // stage is now Plinko.
    gameplay->ApplyActiveRoad({false, false, true});
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::Plinko);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Gameplay);

    stages.clear();
    // The stage is already Plinko, so no stage event is raised, but the game state must still
    // move. Returning early on an equal stage would leave the manager in Gameplay.
    gameplay->ForceChangeGameplayStage(GameplayStage::Plinko, false);  // already the stage
    EXPECT_TRUE(stages.empty());
    EXPECT_EQ(manager->CurrentGameState(), GameState::Plinko);
    gameplay->ForceChangeGameplayStage(GameplayStage::PlinkoUpgradeStage, false);
    EXPECT_EQ(manager->CurrentGameState(), GameState::PlinkoUpgrade);
    gameplay->ForceChangeGameplayStage(GameplayStage::MiniGame, false);
    EXPECT_EQ(manager->CurrentGameState(), GameState::PlinkoUpgrade);  // no state for other stages
    // Three forced stages give two state changes, since MiniGame has no matching game state.
    EXPECT_EQ(states, (std::vector<GameState>{GameState::Plinko, GameState::PlinkoUpgrade}));
}

TEST_F(GameplayControllerTest, CountersLiveInTheStore) {
    EXPECT_EQ(gameplay->MathGateLimitIndex(), 0);
    gameplay->IncreaseMathGateLimitIndex();
    gameplay->IncreaseMathGateLimitIndex();
    EXPECT_EQ(store->GetInt("MathGateLimitIndex"), 2);
    // Written straight to the store, past the controller, to show that the getter reads the store
    // each time and keeps no copy.
    ASSERT_TRUE(store->SetInt("FullyCompletedLevelCount", 7));
    EXPECT_EQ(gameplay->FullyFinishedLevelCount(), 7);
    // After the keys are gone both counters read 0 at once, so wiping the save needs no extra
    // reset of the controller.
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_EQ(gameplay->MathGateLimitIndex(), 0);
    EXPECT_EQ(gameplay->FullyFinishedLevelCount(), 0);
}

TEST_F(GameplayControllerTest, ArrivalCountsTheLevelThenFinishesWithSuccess) {
    gameplay->PrepareGameplay(0, nullptr);
    gameplay->StartGameplay();
    // Starts at -1, a value the counter does not give, so a listener that was never called cannot
    // pass for a count.
    int countSeenByListener = -1;
    auto sub = gameplay->OnGameplayFinished.Subscribe(
        [&](bool) { countSeenByListener = gameplay->FullyFinishedLevelCount(); });

    // No frame is stepped before the checks, so on this level the arrival is counted and the
    // finish reported within this call.
    gameplay->MainPlayerController_OnLevelFinished();

    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_FALSE(gameplay->IsActive());
    EXPECT_EQ(countSeenByListener, 1);  // the level is counted before the finish is reported
}

TEST_F(GameplayControllerTest, RoadsGiveTheirStageByType) {
    gameplay->PrepareGameplay(0, nullptr);
    engine::GameObject* roads = world.scene().CreateGameObject("Roads");
    auto* plinko = world.scene()
                       .CreateGameObject("Plinko", roads->transform())
                       ->AddComponent<game::PlinkoRoad>();
    auto* preEnding = world.scene()
                          .CreateGameObject("PreEnding", roads->transform())
                          ->AddComponent<game::PreEndingSplineRoad>();
    auto* plain = world.scene()
                      .CreateGameObject("Plain", roads->transform())
                      ->AddComponent<game::GenericSplineRoad>();

    // The first road of a run has no road before it, so the old road may be null.
    gameplay->MainPlayerControllerRunnerFollower_OnActiveRoadChanged(nullptr, preEnding);
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::PreEnding);
    // A null new road means there is nothing to take a stage from. The last stage is kept instead
    // of falling back to Runner.
    gameplay->MainPlayerControllerRunnerFollower_OnActiveRoadChanged(preEnding,
                                                                     nullptr);  // ignored
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::PreEnding);
    gameplay->MainPlayerControllerRunnerFollower_OnActiveRoadChanged(preEnding, plinko);
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::Plinko);
    // A plain road matches none of the special kinds, which brings the stage back to Runner after
    // Plinko.
    gameplay->MainPlayerControllerRunnerFollower_OnActiveRoadChanged(plinko, plain);
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::Runner);
}

TEST_F(GameplayControllerTest, ArrivalClearsTheHighScoreBeforeTheFinishIsReported) {
    // Replaces the fixture's empty Level01 with one that has a RunnerLevel and a road manager
    // without roads, so the arrival goes through a real runner level.
    world.templates().Register("Level01", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject("Level01", parent);
        auto* level = root->AddComponent<game::RunnerLevel>();
        level->roadManager =
            scene.CreateGameObject("Roads", root->transform())->AddComponent<game::RoadManager>();
        return root;
    });
    auto* tracker = gameplay->gameObject()->AddComponent<game::HighScoreTracker>();
    // Assigned before Initialize, which also initializes the tracker.
    gameplay->highScoreTracker = tracker;
    gameplay->Initialize();
    EXPECT_TRUE(tracker->IsInitialized());
    // Stores depth 2 before the level starts, so there is something for the arrival to clear.
    ASSERT_TRUE(tracker->TryUpdateHighScore(2));  // a death on an earlier try
    gameplay->PrepareGameplay(0, nullptr);
    ASSERT_NE(levels->CurrentRunnerLevelInstance(), nullptr);
    gameplay->StartGameplay();

    // Starts at 0, which is neither the stored 2 nor the expected -1, so it shows whether the
    // listener ran and what it saw.
    int depthSeenByListener = 0;
    auto sub = gameplay->OnGameplayFinished.Subscribe(
        [&](bool) { depthSeenByListener = tracker->PreEndingHighscoreDepthIndex(); });
    gameplay->MainPlayerController_OnLevelFinished();  // the level has no ending area: at once
    EXPECT_EQ(finishes, std::vector<bool>{true});
    // A depth of -1 stands for no stored score. Listeners to the finish must already see it
    // cleared, or they would show a score that no longer counts.
    EXPECT_EQ(depthSeenByListener, -1);
    EXPECT_EQ(gameplay->FullyFinishedLevelCount(), 1);
}

TEST_F(GameplayControllerTest, DeathFinishesAfterOneUnscaledSecond) {
    gameplay->PrepareGameplay(0, nullptr);
    gameplay->StartGameplay();
    // The delay has to run on unscaled time. On scaled time it would never end while the scale is
    // 0.
    world.time().timeScale = 0.0f;  // a paused game still ends the level
    gameplay->MainPlayerController_OnDeath();
    // At sixty frames a second, 58 frames make about 0.97 seconds and 61 make about 1.02. The
    // finish must fall between the two, which leaves a little slack for rounding.
    world.StepFrames(58);
    EXPECT_TRUE(finishes.empty());
    // Play remains active during the wait and ends together with the finish report.
    EXPECT_TRUE(gameplay->IsActive());
    world.StepFrames(3);
    EXPECT_EQ(finishes, std::vector<bool>{false});
    EXPECT_FALSE(gameplay->IsActive());
}

TEST_F(GameplayControllerTest, UnloadingDropsAPendingDeathFinish) {
    gameplay->PrepareGameplay(0, nullptr);
    gameplay->StartGameplay();
    gameplay->MainPlayerController_OnDeath();
    gameplay->MainPlayerController_OnDeath();  // reported twice: still one finish
    // Past the one-second delay, so a second finish from the repeated report would be in the list
    // by now.
    world.StepFrames(70);
    EXPECT_EQ(finishes, std::vector<bool>{false});

    finishes.clear();
    gameplay->MainPlayerController_OnDeath();
    gameplay->UnloadGameplay();
    gameplay->PrepareGameplay(0, nullptr);
    // Long enough for the old delay to run out. A finish left over from the unloaded level would
    // end the new one as a failure before the player had moved.
    world.StepFrames(70);
    EXPECT_TRUE(finishes.empty());
}

TEST_F(GameplayControllerTest, EarnedMoneyCountsOnlyWhileActive) {
    gameplay->Initialize();
    gameplay->PrepareGameplay(0, nullptr);
    // Puts 50 in the wallet while the level waits in the menu. The wallet grows, but the level's
    // own total stays 0.
    wallet().AddCurrency({"menu_gift", 50, false});
    EXPECT_EQ(gameplay->EarnedSoftCurrencyInLevel(), 0.0f);
    gameplay->StartGameplay();
    // The wallet goes to 80 and the level's total to 30, because play is active now.
    wallet().AddCurrency({"EnemyMoneyReward", 30, false});
    EXPECT_FALSE(wallet().TryPurchase(100, "PowerUpgradeItem"));  // 80 in the wallet: refused
    // Spending during play is subtracted: 30 - 20 = 10 for the level, with 60 left in the wallet.
    // The refused purchase before it changed neither number.
    wallet().TryPurchase(20, "PowerUpgradeItem");
    EXPECT_FLOAT_EQ(gameplay->EarnedSoftCurrencyInLevel(), 10.0f);
    gameplay->FinishGameplay(true);
    // Paid after the finish, so the bonus reaches the wallet but not the level's total, which
    // stays at 10.
    wallet().AddCurrency({"level_complete_bonus_multiplier", 40, false});
    EXPECT_FLOAT_EQ(gameplay->EarnedSoftCurrencyInLevel(), 10.0f);

    gameplay->UnloadGameplay();
    // The total belongs to one level. Preparing the next one starts it at 0 again while the wallet
    // keeps its money.
    gameplay->PrepareGameplay(1, nullptr);
    EXPECT_EQ(gameplay->EarnedSoftCurrencyInLevel(), 0.0f);
}

TEST_F(GameplayControllerTest, BoughtIncomeUpgradeSetsTheMultiplierAtOnce) {
    gameplay->Initialize();
    auto* income = upgrades->GetUpgradeItem<game::IncomeUpgradeItem>();
    // Set after Initialize, so the new lists take effect through the purchase below. The first
    // effect is for no upgrade bought and the second for one.
    income->Prices = {10, 20};
    income->Effects = {1.0f, 1.2f};
    wallet().AddCurrency({"test", 100, false});

    ASSERT_TRUE(upgrades->TryUpgradeItem(income));
    EXPECT_FLOAT_EQ(wallet().IncomeMultiplier(), 1.2f);
    // The true argument applies the income multiplier to the shown amount: 10 * 1.2 = 12.
    EXPECT_EQ(wallet().CreateTextWithIcon(10, true), "12 <sprite=0>");

    // Another kind leaves the multiplier alone.
    ASSERT_TRUE(upgrades->TryUpgradeItem(upgrades->GetUpgradeItem<game::PowerUpgradeItem>()));
    EXPECT_FLOAT_EQ(wallet().IncomeMultiplier(), 1.2f);
    // A null item must be passed over without being read.
    gameplay->UpgradesController_OnItemUpgraded(nullptr, 3);  // ignored
}

}  // namespace

namespace {

/// A coin receiver that forces the Plinko stage when it starts, as the board does.
class StageForcingReceiver : public engine::Component, public game::IMiniGameCoinReceiver {
public:
    void Initialize() override {}
    StageForcingReceiver& SetCoinCount(int) override { return *this; }
    // Deactivation does nothing. Activation calls back into the controller while the controller is
    // still handling the road change that started the mini-game, which is the nested call this
    // test is about.
    StageForcingReceiver& SetActiveState(bool isActive) override {
        if (isActive) {
            ++starts;
            if (GameplayController* g = gameplay.Get()) g->ForceChangeGameplayStage(GameplayStage::Plinko, false);
        }
        return *this;
    }
    // May be empty, and turns null if the controller is destroyed, which is why it is checked
    // before use.
    engine::Ref<GameplayController> gameplay;
    // Counts activations so that the test can tell a second start from a mere stage change.
    int starts = 0;
};

TEST_F(GameplayControllerTest, AMiniGameRoadHidesTheGateStartsOnceAndKeepsAStageItsBoardForces) {
    gameplay->PrepareGameplay(0, nullptr);
    engine::GameObject* roads = world.scene().CreateGameObject("Roads");
    engine::GameObject* miniRoad = world.scene().CreateGameObject("MiniGameRoad", roads->transform());
    auto* road = miniRoad->AddComponent<game::GenericSplineRoad>();
    // The mini-game is built onto the road's own object, and that is what makes the road count as
    // carrying one. The road component itself is the same plain type as the second road below.
    game::SampleMiniGame* miniGame = game::MiniGameTemplates::BuildSampleMiniGame(*miniRoad, 6.0f);
    auto* receiver = world.scene().CreateGameObject("Board")->AddComponent<StageForcingReceiver>();
    receiver->gameplay = gameplay;
    miniGame->SetConnectedPlinko(receiver);
    auto* plain = world.scene()
                      .CreateGameObject("Plain", roads->transform())
                      ->AddComponent<game::GenericSplineRoad>();
    EXPECT_TRUE(GameplayController::TraitsOfRoad(road).carriesMiniGame);

    // One call does it all: the stage becomes MiniGame, the gate starts hiding, the game starts,
    // and its receiver forces Plinko. Setting MiniGame after the start would overwrite the stage
    // the board had just forced.
    gameplay->MainPlayerControllerRunnerFollower_OnActiveRoadChanged(plain, road);
    EXPECT_TRUE(miniGame->IsActivated());
    EXPECT_TRUE(miniGame->entryGate->IsHiding());
    EXPECT_EQ(receiver->starts, 1);
    // The stage the board forced as it started stays; MiniGame came before it.
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::Plinko);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Plinko);
    // Makes sure the index two from the end is valid. With fewer entries the unsigned subtraction
    // would wrap.
    ASSERT_GE(stages.size(), 2u);
    EXPECT_EQ(stages[stages.size() - 2], GameplayStage::MiniGame);

    // Knocked back and in again: the stage follows the road, the game does not start twice.
    gameplay->MainPlayerControllerRunnerFollower_OnActiveRoadChanged(road, plain);
    gameplay->MainPlayerControllerRunnerFollower_OnActiveRoadChanged(plain, road);
    EXPECT_EQ(gameplay->CurrentStage(), GameplayStage::MiniGame);
    EXPECT_EQ(receiver->starts, 1);
}

// The runner's moves feed the item manager of the level it runs on: after a level without
// one, the next level's items are still picked up.
TEST_F(GameplayControllerTest, TheRunnerPicksUpTheItemsOfEachLevelItRunsOn) {
    game::MiniGameTemplates::RegisterTemplates(world.templates());
    auto registerLevel = [this](const std::string& name, bool withCoin) {
        // The inner lambda copies name and withCoin, since it runs when a level is built, long
        // after registerLevel has returned and its arguments are gone.
        world.templates().Register(name, [name, withCoin](engine::Scene& scene,
                                                          engine::Transform* parent) {
            engine::GameObject* root = scene.CreateGameObject(name, parent);
            auto* level = root->AddComponent<game::RunnerLevel>();
            auto* roads =
                scene.CreateGameObject("Roads", root->transform())->AddComponent<game::RoadManager>();
            level->roadManager = roads;
            engine::GameObject* piece = scene.CreateGameObject("Road", roads->transform());
            auto* spline = piece->AddComponent<engine::SplineComputer>();
            spline->SetType(engine::SplineComputer::Type::Linear);
            // Two points joined linearly make a straight road along Z from 0 to 100, so distance
            // along the road equals the Z position and the coin lies at a known place ahead.
            const engine::SplinePoint points[] = {
                engine::SplinePoint(glm::vec3(0.0f), 6.0f),
                engine::SplinePoint(glm::vec3(0.0f, 0.0f, 100.0f), 6.0f)};
            spline->SetPoints(points, engine::SplineComputer::Space::Local);
            piece->AddComponent<game::GenericSplineRoad>()->roadSpline = spline;
            // One level gets no item manager at all, rather than an empty one. The runner's link
            // to the items must cope with that and be made afresh on the next level.
            if (withCoin) {
                engine::GameObject* items = scene.CreateGameObject("Items", root->transform());
                items->AddComponent<game::MiniGameItemManager>();
                engine::GameObject* coin =
                    engine::World::Current()->templates().Instantiate(
                        scene, game::MiniGameTemplates::kCoin, items->transform());
                // Places the coin by its distance along the road, 8 units from the start, well
                // within reach of the runner in the frames allowed below.
                coin->AddComponent<game::RunnerLevelObjectTransform>()->roadDistance = 8.0f;
            }
            // Called last, once the roads and items exist, so that the level is refreshed with its
            // complete hierarchy.
            level->RefreshLevel();
            return root;
        });
    };
    registerLevel("Level01", false);
    registerLevel("Level02", true);
    // A player that only runs: a controller and its road follower.
    world.templates().Register("Player", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* go = scene.CreateGameObject("Player", parent);
        auto* controller = go->AddComponent<game::MainPlayerController>();
        controller->runnerFollower = go->AddComponent<game::RunnerFollower_Transform>();
        return go;
    });
    gameplay->Initialize();

    gameplay->PrepareGameplay(0, nullptr);
    gameplay->StartGameplay();
    world.StepFrames(20);  // runs on the level without items
    gameplay->UnloadGameplay();

    gameplay->PrepareGameplay(1, nullptr);
    game::RunnerLevel* level = levels->CurrentRunnerLevelInstance();
    // Null when the level has no RunnerLevel or no item manager. The assertion below stops the
    // test in either case, before items is read.
    auto* items = level ? level->GetManager<game::MiniGameItemManager>() : nullptr;
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->MiniGameItems().size(), 1u);
    game::MiniGameItemBase* coin = items->MiniGameItems()[0].Get();
    gameplay->StartGameplay();
    // Stops as soon as the coin is collected. The limit of 120 frames turns a coin that is never
    // picked up into a failed check instead of an endless loop.
    for (int i = 0; i < 120 && !coin->IsCollected(); ++i) world.Step();
    EXPECT_TRUE(coin->IsCollected());
}

}  // namespace
