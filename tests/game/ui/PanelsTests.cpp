// The panels' own behaviour: the menu's start and upgrade buttons, the settings popup and its
// store, the Plinko panel against its upgrade stage, and the finish panel's stage runner.

#include "ScreensTestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/UpgradeItemWidget.h"
#include "game/economy/UpgradesPanel.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/HapticManager.h"
#include "game/ui/FinishSuccessPanel.h"
#include "game/ui/GameplayPanel.h"
#include "game/ui/IFinishPanelStage.h"
#include "game/ui/IPlinkoUpgradeStage.h"
#include "game/ui/MenuPanel.h"
#include "game/ui/PlinkoPanel.h"
#include "game/ui/SettingsPopup.h"

#include <string>
#include <vector>

namespace {

using game::GameState;

// Exercises the panels inside a fully built game: a test builds the world, usually runs it to the
// menu, acts through clicks, state changes or a fake stage, and then reads back what the panel,
// wallet, store or level index became. Two fake stages record the calls the panels make on them,
// which shows how often and in what order those calls arrive. Setup that the start-up consumes,
// such as withoutFinishStages, a stored setting or the list of finish stages, has to be in place
// before the first frame runs.
class PanelsTest : public screens_test::ScreensTestWorld {};

// A widget counts as visible by its canvas group's alpha, so hidden ones stay in the panel's list.
// An empty result therefore means "all hidden" only where the full list is known to hold
// something, which the caller checks first.
std::vector<game::UpgradeItemWidget*> VisibleWidgets(game::UpgradesPanel* panel) {
    std::vector<game::UpgradeItemWidget*> out;
    for (auto* w : panel->UpgradeItemWidgets())
        if (w->canvasGroup->alpha() > 0.0f) out.push_back(w);
    return out;
}

TEST_F(PanelsTest, TheStartButtonStartsTheLevel) {
    RunToMenu();
    EXPECT_TRUE(Click(game::ScreensBuilder::kStartButton));
    EXPECT_EQ(manager->CurrentGameState(), GameState::Gameplay);
    EXPECT_TRUE(gameplay->IsActive());
    EXPECT_TRUE(ui->gameplayPanel->IsShown());
    // The menu is gone, and its button with it.
    EXPECT_FALSE(Click(game::ScreensBuilder::kStartButton));
}

TEST_F(PanelsTest, UpgradesAppearFromTheSecondLevelOn) {
    // BuildGame reads this flag once, so it has to be set before RunToMenu. With no stages the
    // finish panel moves on at once, and the test can win level 1 without stepping a frame.
    withoutFinishStages = true;
    RunToMenu();
    game::UpgradesPanel* upgradesPanel = ui->menuPanel->upgradesPanel.Get();
    ASSERT_TRUE(upgradesPanel->IsInitialized());
    ASSERT_FALSE(upgradesPanel->UpgradeItemWidgets().empty());
    EXPECT_TRUE(VisibleWidgets(upgradesPanel).empty());  // level 1: the run alone

    manager->StartGameplay();
    gameplay->FinishGameplay(true);  // on to level 2
    ASSERT_EQ(manager->CurrentGameState(), GameState::Menu);
    const auto visible = VisibleWidgets(upgradesPanel);
    // Comparing the two sizes proves that all widgets came up together. What the player can afford
    // only decides whether a widget is interactable, not whether it is visible.
    ASSERT_EQ(visible.size(), upgradesPanel->UpgradeItemWidgets().size());
    for (auto* w : visible)
        EXPECT_EQ(w->IsInteractable(), upgrades->CanLevelUpUpgradeItem(w->UpgradeItem()));

    // Buying through the button charges the wallet and levels the item.
    game::UpgradeItemWidget* first = visible.front();
    // An exact starting amount makes the charge measurable: whatever the item costs, the wallet
    // must end below 100000.
    manager->MainWallet()->SetExactCurrency(100000.0f);
    // Taken before the click, because the purchase changes this same item in place.
    const int level = first->UpgradeItem()->ReadableLevelIndex();
    EXPECT_TRUE(events->Click(first->Button()));
    EXPECT_EQ(first->UpgradeItem()->ReadableLevelIndex(), level + 1);
    EXPECT_LT(manager->MainWallet()->CurrencyAmount(), 100000.0f);
}

TEST_F(PanelsTest, SettingsSwitchesWriteTheStore) {
    // Stored before the game is built, so the popup has an "off" to show. The vibration key is
    // left unwritten, and its switch comes up on.
    ASSERT_TRUE(store->SetInt(game::AudioManager::kIsSoundEnabledKey, 0));
    RunToMenu();
    game::SettingsPopup* popup = ui->menuPanel->settingsPopup.Get();
    EXPECT_TRUE(popup->IsInitialized());
    EXPECT_FALSE(popup->IsShown());

    ASSERT_TRUE(Click(game::ScreensBuilder::kSettingsButton));
    ASSERT_TRUE(popup->IsShown());
    EXPECT_FALSE(popup->soundToggle->isOn());  // shows what is stored
    EXPECT_TRUE(popup->vibrationToggle->isOn());

    // The popup covers the menu: the start button cannot be reached through it.
    EXPECT_FALSE(Click(game::ScreensBuilder::kStartButton));

    ASSERT_TRUE(events->Click(events->FindToggle(game::ScreensBuilder::kSoundToggle)));
    // The default of -1 tells a key that was never written from a stored 0 or 1.
    EXPECT_EQ(store->GetInt(game::AudioManager::kIsSoundEnabledKey, -1), 1);
    ASSERT_TRUE(events->Click(events->FindToggle(game::ScreensBuilder::kVibrationToggle)));
    EXPECT_EQ(store->GetInt(game::HapticManager::kIsVibrationEnabledKey, -1), 0);
    EXPECT_FALSE(game::HapticManager::Instance()->IsVibrationEnabled());

    ASSERT_TRUE(Click(game::ScreensBuilder::kCloseButton));
    EXPECT_FALSE(popup->IsShown());
    EXPECT_TRUE(Click(game::ScreensBuilder::kStartButton));
}

TEST_F(PanelsTest, ThePrivacyButtonOpensOnlyAWebAddress) {
    RunToMenu();
    ASSERT_TRUE(Click(game::ScreensBuilder::kSettingsButton));
    ASSERT_TRUE(Click(game::ScreensBuilder::kPrivacyPolicyButton));
    EXPECT_EQ(browser->Opened(), (std::vector<std::string>{screensConfigs.PrivacyPolicyURL}));

    // Replaces the popup's own address after one good open. The next click still lands on the
    // button, but the browser's record stays at one entry, so the address is judged at press time
    // and not by disabling the button.
    ui->menuPanel->settingsPopup->PrivacyPolicyURL = "javascript:alert(1)";
    ASSERT_TRUE(Click(game::ScreensBuilder::kPrivacyPolicyButton));
    EXPECT_EQ(browser->Opened().size(), 1u);
}

// A Plinko upgrade stage the panel can be pointed at.
class FakeUpgradeStage final : public engine::Component, public game::IPlinkoUpgradeStage {
public:
    // A plain flag: flipping it notifies nobody. The panel sees the new value when
    // OnMultiplierMoved is called or when it is shown again.
    bool canAdd = true;
    int price = 250;
    int added = 0;
    int* ended = nullptr;  // outlives the stage, which dies with its level
    bool CanAddNewMultiplier() const override { return canAdd; }
    int GetNextMultiplierPrice() const override { return price; }
    // Buys without looking at canAdd, so a click the panel wrongly let through would show up in
    // the added count. The price climbs by 100 each time, 250 to 350, to make a stale label
    // visible.
    bool TryAddNewCoinMultiplier() override {
        ++added;
        price += 100;
        return true;
    }
    // True only for the first call with a counter set: the count goes to 1 and matches, while a
    // second call makes it 2 and returns false. Without a counter nothing is counted and the
    // result is false.
    bool TryEndStage() override { return ended && ++*ended == 1; }
};

TEST_F(PanelsTest, ThePlinkoPanelBuysThroughItsStageAndContinuesToTheFinish) {
    withoutFinishStages = true;
    RunToMenu();
    // The stage sits on the level object, so it can be added only once a level is loaded, and it
    // must be there before the state change that shows the panel.
    auto* stage = levels->CurrentLevelObject()->AddComponent<FakeUpgradeStage>();
    int ended = 0;
    stage->ended = &ended;
    manager->StartGameplay();
    gameplay->ForceChangeGameplayStage(game::GameplayStage::PlinkoUpgradeStage, false);
    ASSERT_EQ(manager->CurrentGameState(), GameState::PlinkoUpgrade);
    game::PlinkoPanel* panel = ui->plinkoPanel.Get();
    ASSERT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->UpgradeStage(), stage);
    EXPECT_TRUE(panel->backgroundPanel->activeSelf());
    EXPECT_EQ(panel->text_BuyButton->text(), "NEW BAG $250");

    EXPECT_TRUE(Click(game::ScreensBuilder::kBuyButton));
    EXPECT_EQ(stage->added, 1);
    EXPECT_EQ(panel->text_BuyButton->text(), "NEW BAG $350");  // updated after the buy

    stage->canAdd = false;
    stage->OnMultiplierMoved();
    EXPECT_FALSE(panel->buyButton->interactable());
    EXPECT_FALSE(Click(game::ScreensBuilder::kBuyButton));
    EXPECT_EQ(stage->added, 1);

    // Showing twice must not double the wiring: one click, one purchase.
    stage->canAdd = true;
    panel->ShowPanel();
    EXPECT_TRUE(Click(game::ScreensBuilder::kBuyButton));
    EXPECT_EQ(stage->added, 2);

    // Continuing advances the level and takes the stage with it. From here on only the local
    // counter may be read, not the stage pointer.
    EXPECT_TRUE(Click(game::ScreensBuilder::kContinueButton));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);  // finish without stages, next level
    // The index counts from zero, so 1 is the second level.
    EXPECT_EQ(levels->LinearLevelIndex(), 1);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(panel->backgroundPanel->activeSelf());
}

TEST_F(PanelsTest, APlinkoPanelWithoutAStageLeavesItsButtonsAlone) {
    RunToMenu();
    manager->ForceChangeGameState(GameState::PlinkoUpgrade);
    game::PlinkoPanel* panel = ui->plinkoPanel.Get();
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->UpgradeStage(), nullptr);
    EXPECT_TRUE(log.Contains("no Plinko upgrade stage"));
    // With no stage to ask, the label shows a price of zero.
    EXPECT_EQ(panel->text_BuyButton->text(), "NEW BAG $0");
    EXPECT_TRUE(Click(game::ScreensBuilder::kBuyButton));  // nothing to buy from; no crash
}

// A finish stage that records its calls and finishes when told.
class FakeFinishStage final : public engine::Component, public game::IFinishPanelStage {
public:
    bool enabled = true;
    int initialized = 0;
    int started = 0;
    std::vector<std::string>* log = nullptr;
    bool IsEnabledOnConfig() const override { return enabled; }
    void Initialize(game::GameManager*) override { ++initialized; }
    // The log is optional: a test that doesn't care about order leaves it null and only the
    // counter moves.
    void StartStage(bool) override {
        ++started;
        if (log) log->push_back(gameObject()->name());
    }
    void Finish() { OnStageFinish(this); }
};

TEST_F(PanelsTest, TheFinishPanelPlaysItsEnabledStagesInOrder) {
    withoutFinishStages = true;
    // BuildGame alone runs no frame, which leaves room to fill the stage list before start-up
    // initializes the panel.
    BuildGame();
    std::vector<std::string> order;
    std::vector<FakeFinishStage*> stages;
    for (const char* name : {"BonusStage", "DisabledStage", "UpgradeStage"}) {
        auto* stage = world.scene().CreateGameObject(name)->AddComponent<FakeFinishStage>();
        stage->log = &order;
        stages.push_back(stage);
        ui->finishSuccessPanel->finishPanelStages.emplace_back(stage);
    }
    stages[1]->enabled = false;
    // Loading takes three seconds of game time, about 180 frames at 1/60 s, so a limit of 400
    // leaves ample room.
    ASSERT_TRUE(StepUntil([&] { return manager->CurrentGameState() == GameState::Menu; }, 400));
    for (auto* stage : stages) EXPECT_EQ(stage->initialized, 1);  // the disabled one too
    stages[1]->enabled = true;                                    // decided once, at start-up

    manager->StartGameplay();
    gameplay->FinishGameplay(true);
    game::FinishSuccessPanel* panel = ui->finishSuccessPanel.Get();
    EXPECT_EQ(manager->CurrentGameState(), GameState::FinishSuccess);
    EXPECT_EQ(panel->CurrentStage(), stages[0]);

    stages[2]->Finish();  // out of turn: ignored
    EXPECT_EQ(panel->CurrentStage(), stages[0]);
    stages[0]->Finish();
    EXPECT_EQ(panel->CurrentStage(), stages[2]);
    // The index counts enabled stages only: UpgradeStage is third in the list but second to play,
    // hence 1 and not 2.
    EXPECT_EQ(panel->CurrentStageIndex(), 1);
    stages[2]->Finish();
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_EQ(levels->LinearLevelIndex(), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"BonusStage", "UpgradeStage"}));

    stages[2]->Finish();  // a late finish after the panel closed changes nothing
    EXPECT_EQ(levels->LinearLevelIndex(), 1);
}

TEST_F(PanelsTest, TheSunburstTurnsWhileTheFinishPanelIsUp) {
    BuildGame();
    FakeFinishStage* stage =
        world.scene().CreateGameObject("Stage")->AddComponent<FakeFinishStage>();
    // The built stages stay in the list here and the fake goes after them. It never finishes, so
    // the panel cannot run through to the menu while the sun is being watched.
    ui->finishSuccessPanel->finishPanelStages.emplace_back(stage);
    ASSERT_TRUE(StepUntil([&] { return manager->CurrentGameState() == GameState::Menu; }, 400));
    manager->StartGameplay();
    gameplay->FinishGameplay(true);
    engine::Transform* sun = ui->finishSuccessPanel->chineseSun.Get();
    world.StepSeconds(1.0);
    // -15 degrees per second: clockwise on screen, a negative turn about the view axis.
    const float z = sun->localEulerAngles().z;
    // An angle above 180 has a full turn taken off, so 345 reads as -15; an angle that is already
    // negative passes unchanged.
    EXPECT_NEAR(z > 180.0f ? z - 360.0f : z, -15.0f, 0.5f);
}

}  // namespace
