// The offer screens on the screens built by the game: the finish stages (the stage base, the
// bonus money with its multiplier bar and rewarded button, the delayed decline, the upgrade
// stage) and the popup offers, with the placeholder ad platform behind the ad buttons.

#include "ScreensTestWorld.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/economy/IncomeData.h"
#include "game/economy/PlayerWallet.h"
#include "game/offers/ExamplePopupOffer.h"
#include "game/offers/MathGateLimitPopupOffer.h"
#include "game/offers/PopupOfferController.h"
#include "game/player/GunDataCollectionManager.h"
#include "game/ui/BonusMoneyFinishPanelStage.h"
#include "game/ui/ExamplePopupOfferPanel.h"
#include "game/ui/FinishPanelStageBase.h"
#include "game/ui/FinishSuccessPanel.h"
#include "game/ui/MathGateLimitPopupOfferPanel.h"
#include "game/ui/NoThanksButton.h"
#include "game/ui/OfferScreensBuilder.h"
#include "game/ui/PopupOfferControllerPanel.h"
#include "game/ui/PopupStatInfoLine.h"
#include "game/ui/PopupStatsInfoPanel.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/RewardedMoneyMultiplierWidget.h"
#include "game/ui/UpgradeFinishPanelStage.h"
#include "marketing/MarketingManager.h"
#include "marketing/ads/AdsManager.h"
#include "marketing/ads/DummyAdPanelsBuilder.h"
#include "marketing/ads/RewardedDummyPanel.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using game::GameState;
namespace Ads = VornGames::Marketing::Ads;

// Adds 1 for each line that contains the text, however often it occurs there. The log covers the
// whole test so far, so the counts are running totals.
int LogLines(const engine::LogCapture& log, std::string_view text) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.message.find(text) != std::string::npos;
    return n;
}

// ---- The stage base ----------------------------------------------------------------------

class TestStage final : public game::FinishPanelStageBase {
public:
    bool IsEnabledOnConfig() const override { return true; }
    // When false, the stage keeps its reveal callback without calling it, which leaves it started
    // but still hidden.
    bool revealAtStart = true;
    int starts = 0;
    std::function<void()> reveal;
    void Finish(bool instant) { RequestStageFinish(instant); }

protected:
    void OnInitialize() override {}
    // The base hands over the reveal as a callback, and the stage decides when to call it.
    // Counting the starts here shows whether the base let a repeated StartStage through.
    void OnStartStage(bool, std::function<void()> r) override {
        ++starts;
        reveal = r;
        if (revealAtStart) r();
    }
};

// Holds one stage with two animated children of scale 1 and 2. The differing scales show that the
// reveal brings each child back to its own size and not to a common 1.
class StageBaseTest : public screens_test::ScreensTestWorld {
protected:
    StageBaseTest() {
        engine::GameObject* go = world.scene().CreateGameObject("Stage");
        stage = go->AddComponent<TestStage>();
        for (float s : {1.0f, 2.0f}) {
            engine::GameObject* child = world.scene().CreateGameObject("Child", go->transform());
            child->transform()->SetLocalScale(glm::vec3(s));
            stage->animatedTransforms.emplace_back(child->transform());
        }
        finished = stage->OnStageFinish.Subscribe([this](game::IFinishPanelStage*) { ++finishes; });
        scaled = stage->OnScaleTweenCompleted.Subscribe([this] { ++scaleEnds; });
        stage->Initialize(nullptr);
    }
    engine::CanvasGroup* Group() { return stage->CanvasGroup(); }

    TestStage* stage = nullptr;
    int finishes = 0, scaleEnds = 0;
    engine::Subscription finished, scaled;
};

// Follows one full cycle: hidden after Initialize, visible but not usable during the reveal,
// usable after it, then faded out. The finish event must wait for the end of the fade, while
// IsActive turns false as soon as the finish is requested.
TEST_F(StageBaseTest, ARevealPopsTheChildrenInAndAFinishFadesTheStageOut) {
    EXPECT_EQ(Group()->alpha(), 0.0f);
    EXPECT_FALSE(Group()->blocksRaycasts());

    stage->StartStage(false);
    stage->StartStage(false);  // already active: nothing
    EXPECT_EQ(stage->starts, 1);
    EXPECT_TRUE(stage->IsStageEverPlayed());
    EXPECT_EQ(Group()->alpha(), 1.0f);
    EXPECT_FALSE(Group()->interactable());  // usable once every child has arrived
    EXPECT_EQ(stage->animatedTransforms[1]->localScale(), glm::vec3(0.0f));
    // The slowest child needs 0.3 + 0.5 = 0.8 s, so 0.9 s covers them all. The completion event
    // fires once for the whole group, not once per child.
    world.StepSeconds(0.9);  // 0.5 s each after at most 0.3 s of delay
    EXPECT_EQ(stage->animatedTransforms[0]->localScale(), glm::vec3(1.0f));
    EXPECT_EQ(stage->animatedTransforms[1]->localScale(), glm::vec3(2.0f));
    EXPECT_TRUE(Group()->interactable());
    EXPECT_EQ(scaleEnds, 1);

    stage->Finish(false);
    EXPECT_FALSE(stage->IsActive());
    // About half of the fade, which the expected alpha of 0.5 puts at roughly 0.25 s. The next
    // step brings the total to 0.275 s, just past its end.
    world.StepSeconds(0.125);
    EXPECT_NEAR(Group()->alpha(), 0.5f, 0.05f);
    EXPECT_EQ(finishes, 0);
    world.StepSeconds(0.15);
    EXPECT_EQ(finishes, 1);
    // The flag is cleared when the stage finishes, so it tells about the current run and not about
    // the whole life of the stage.
    EXPECT_FALSE(stage->IsStageEverPlayed());
    EXPECT_EQ(Group()->alpha(), 0.0f);
}

// Covers the two ways to end without a fade. In both, the finish event must arrive inside the call
// itself, because the counter is read before the world is stepped.
TEST_F(StageBaseTest, AStageFinishedBeforeItsRevealOrInstantlyEndsAtOnce) {
    stage->revealAtStart = false;
    stage->StartStage(false);
    stage->Finish(false);
    EXPECT_EQ(finishes, 1);  // never revealed: no fade
    EXPECT_EQ(Group()->alpha(), 0.0f);

    stage->revealAtStart = true;
    stage->StartStage(false);
    stage->Finish(true);
    EXPECT_EQ(finishes, 2);
    // Longer than the whole reveal of 0.8 s, so a scale tween left running would have completed
    // and raised its event by now.
    world.StepSeconds(1.0);
    EXPECT_EQ(scaleEnds, 0);  // the reveal in flight does not make the hidden stage usable
    EXPECT_FALSE(Group()->interactable());
}

// ---- Bonus-money numbers -----------------------------------------------------------------

TEST(BonusMoneyNumbers, RewardsRoundHalvesToEvenAndStayInsideTheIntRange) {
    using Stage = game::BonusMoneyFinishPanelStage;
    // The reward is earned * (1 + percent / 100), then rounded. 25 with 10 percent is 27.5 and
    // gives 28, while 2.5 gives 2 and 3.5 gives 4, as halves go to the even neighbour. 2e9 with 10
    // percent is 2.2e9, above the int range, and is held at INT_MAX.
    struct Base {
        double earned, percent;
        int expected;
    } bases[] = {{100, 10, 110}, {100, -10, 90}, {100, 0, 100}, {25, 10, 28},
                 {2.5, 0, 2},    {3.5, 0, 4},    {0, 10, 0},    {2e9, 10, INT_MAX}};
    for (const Base& b : bases)
        EXPECT_EQ(Stage::ComputeBaseMoneyReward(b.earned, b.percent), b.expected) << b.earned;
    EXPECT_EQ(Stage::ComputeRewardedMoneyReward(3.0, 100), 300);
    EXPECT_EQ(Stage::ComputeRewardedMoneyReward(1.5, 5), 8);  // 7.5 to even
    EXPECT_EQ(Stage::ComputeRewardedMoneyReward(1.5, 3), 4);  // 4.5 to even
    EXPECT_EQ(Stage::ComputeRewardedMoneyReward(3.0, 1000000000), INT_MAX);
    EXPECT_EQ(Stage::RewardText(300), "300 <sprite=0>");
    EXPECT_EQ(Stage::RewardText(24690), "24.69k <sprite=0>");

    // A short list is continued to three entries. One value is repeated, two values go on with the
    // same step, so 3, 2 leads to 1, and only an empty list takes the fallback.
    const std::array<float, 3> fallback{3, 2, 1.5f};
    EXPECT_EQ(Stage::BarMultipliers({4}, fallback), (std::array<float, 3>{4, 4, 4}));
    EXPECT_EQ(Stage::BarMultipliers({3, 2}, fallback), (std::array<float, 3>{3, 2, 1}));
    EXPECT_EQ(Stage::BarMultipliers({}, fallback), fallback);
}

TEST(BonusMoneyNumbers, TheZoneUnderThePointerGivesTheMultiplier) {
    using W = game::RewardedMoneyMultiplierWidget;
    // Each limit is the last angle that still belongs to its zone: 8 gives 3, and 8.01 already
    // gives 2. Angles past the last limit keep the last value, so 90 gives 1.5.
    const std::array<float, 3> limits{8, 17, 27}, values{3, 2, 1.5f};
    const std::pair<float, float> cases[] = {{0, 3},         {8, 3},     {8.01f, 2}, {17, 2},
                                             {17.01f, 1.5f}, {27, 1.5f}, {90, 1.5f}};
    for (const auto& [angle, multiplier] : cases)
        EXPECT_EQ(W::MultiplierForAngle(angle, limits, values), multiplier) << angle;
    // ShortNumber keeps at most one decimal and drops a zero, which is why 2.04 reads "2".
    EXPECT_EQ(W::ShortNumber(3.0f), "3");
    EXPECT_EQ(W::ShortNumber(1.5f), "1.5");
    EXPECT_EQ(W::ShortNumber(2.04f), "2");
    EXPECT_EQ(W::ShortNumber(2.5f), "2.5");
}

// ---- The finish panel with ads ---------------------------------------------------------

class OfferScreensTest : public screens_test::ScreensTestWorld {
protected:
    // Builds the ads side first and the game after it, then waits for the menu. A test that needs
    // other config values must set them before this call, as BuildGame creates the screens from
    // them. The fatal assertions in here and in WatchAd end only the helper, not the test that
    // called it.
    void BuildWithAds() {
        auto* marketing = world.scene()
                              .CreateGameObject("Marketing")
                              ->AddComponent<VornGames::Marketing::MarketingManager>();
        ads = world.scene().CreateGameObject("AdsManager")->AddComponent<Ads::AdsManager>();
        adPanels = Ads::DummyAdPanelsBuilder::BuildFor(world.scene(), *ads);
        marketing->adsManager = ads;
        marketing->marketingConfigs = marketingConfigs;
        configs.EnableBonusMoneyFinishPanelStage = true;
        // Without randomness the base reward equals the money earned, so tests can expect exact
        // sums such as 100 for 100.
        configs.FinishBonusMoneyRewardRandomnessPercent = 0.0f;
        BuildGame();
        guns = gameplay->gameObject()->AddComponent<game::GunDataCollectionManager>();
        // Three entries leave room for the upgrade index to move from 0 to 1 when the gun offer is
        // claimed.
        guns->mainGunDataCollection.gunVisualPrefabs.resize(3);
        gameplay->gunDataCollectionManager = guns;
        offers = gameplay->gameObject()->AddComponent<game::PopupOfferController>();
        gameplay->popupOffersController = offers;
        ASSERT_TRUE(StepUntil([&] { return manager->CurrentGameState() == GameState::Menu; }, 400));
    }
    // Plays the level with this much money earned and finishes it.
    void FinishLevelEarning(float money) {
        // The money has to arrive between the start and the finish of the level to count as earned
        // in it. With 0 no income is added at all, which is the case where the bonus stage is
        // skipped.
        manager->StartGameplay();
        if (money > 0) manager->MainWallet()->AddCurrency(game::IncomeData("enemy", money, false));
        gameplay->FinishGameplay(true);
    }
    // Relies on the bonus stage being first in the list, with the upgrade stage at index 1. The
    // cast gives null if another stage stands there.
    game::BonusMoneyFinishPanelStage* Bonus() {
        return dynamic_cast<game::BonusMoneyFinishPanelStage*>(
            ui->finishSuccessPanel->finishPanelStages[0].Get());
    }
    game::IFinishPanelStage* Current() { return ui->finishSuccessPanel->CurrentStage(); }
    // The ad takes a while to become ready, so tests wait here before they press. The result is
    // false when the limit runs out, hence the ASSERT_TRUE around the calls.
    bool StepUntilUsable(game::RewardedButton* button) {
        return StepUntil([&] { return button->IsUsable(); }, 60 * 10);
    }
    // Runs the placeholder rewarded ad that was asked for, then takes the reward or closes it.
    void WatchAd(bool takeReward) {
        // The game stands still while the ad is shown, with a time scale of 0, so these 5.1 s only
        // move what runs on unscaled time. Either button must set the scale back to 1, or
        // everything after the ad would stay frozen.
        ASSERT_TRUE(StepUntil([&] { return adPanels.rewarded->IsShown(); }, 200));
        EXPECT_EQ(engine::Time::Current().timeScale, 0.0f);
        world.StepSeconds(5.1);
        ASSERT_TRUE(Click(takeReward ? Ads::RewardedDummyPanel::kGetRewardButton
                                     : Ads::RewardedDummyPanel::kCloseButton));
        EXPECT_EQ(engine::Time::Current().timeScale, 1.0f);
    }

    VornGames::Marketing::MarketingConfigs marketingConfigs;
    Ads::AdsManager* ads = nullptr;
    Ads::DummyAdPanelsBuilder::Panels adPanels;
    game::GunDataCollectionManager* guns = nullptr;
    game::PopupOfferController* offers = nullptr;
};

// Presses the same button twice, first closing the ad without the reward and then taking it. The
// stage has to survive the first round unchanged, and the second round must pay exactly once.
TEST_F(OfferScreensTest, TheBonusStagePaysTheFrozenMultiplierOnceAndReopensOnARefusal) {
    BuildWithAds();
    FinishLevelEarning(100.0f);
    game::BonusMoneyFinishPanelStage* bonus = Bonus();
    ASSERT_EQ(Current(), bonus);
    EXPECT_EQ(bonus->BaseMoneyReward(), 100);
    EXPECT_EQ(LogLines(log, "popup_shown (activity_name:LevelCompleteBonusMoneyOffer)"), 1);
    game::RewardedButton* button = bonus->rewardedButton.Get();
    game::RewardedMoneyMultiplierWidget* bar = bonus->moneyMultiplierWidget.Get();
    // The labels run from the outer zone to the centre and out again, so the lowest multiplier
    // stands at both ends, index 0 and 4. The highest is at index 2 and is written without the
    // "x".
    EXPECT_EQ(bar->multiplierTexts[0]->text(), "x1.5");
    EXPECT_EQ(bar->multiplierTexts[1]->text(), "x2");
    EXPECT_EQ(bar->multiplierTexts[2]->text(), "3");
    EXPECT_EQ(bar->multiplierTexts[4]->text(), "x1.5");

    // Until the ad can be shown the button says so and cannot be pressed.
    if (!button->IsUsable()) {
        EXPECT_EQ(button->buttonText->text(), game::RewardedButton::kAdsNotReadyText);
        EXPECT_FALSE(Click(game::OfferScreensBuilder::kRewardedButton));
    }
    ASSERT_TRUE(StepUntilUsable(button));
    EXPECT_TRUE(bar->IsSwinging());
    // Taken before either press, so it serves as the baseline for the refused round and for the
    // paid one.
    const float wallet = manager->MainWallet()->CurrencyAmount();

    // A refused reward: nothing paid, no verdict sent, the offer swings again.
    ASSERT_TRUE(Click(game::OfferScreensBuilder::kRewardedButton));
    EXPECT_FALSE(bar->IsSwinging());
    WatchAd(false);
    EXPECT_EQ(manager->MainWallet()->CurrencyAmount(), wallet);
    EXPECT_TRUE(bar->IsSwinging());
    EXPECT_TRUE(bonus->rewardedButton->IsActive());
    EXPECT_TRUE(bonus->noThanksButton->Button()->interactable());
    EXPECT_EQ(LogLines(log, "popup_accepted"), 0);
    EXPECT_EQ(LogLines(log, "popup_rejected"), 0);
    EXPECT_EQ(Current(), bonus);

    // The reward: the multiplier frozen at the press is the one paid, once.
    ASSERT_TRUE(StepUntilUsable(button));
    ASSERT_TRUE(Click(game::OfferScreensBuilder::kRewardedButton));
    // Read after the press, when the bar has stopped. A value read earlier could come from another
    // zone. With 100 earned, a multiplier of 1.5 pays 150 and one of 3 pays 300.
    const float multiplier = bar->CurrentMultiplierValue();
    const int reward = bonus->RewardedMoneyReward();
    EXPECT_EQ(reward,
              game::BonusMoneyFinishPanelStage::ComputeRewardedMoneyReward(multiplier, 100));
    EXPECT_EQ(button->buttonText->text(), game::BonusMoneyFinishPanelStage::RewardText(reward));
    WatchAd(true);
    EXPECT_FLOAT_EQ(manager->MainWallet()->CurrencyAmount(), wallet + static_cast<float>(reward));
    EXPECT_EQ(LogLines(log, "popup_accepted (activity_name:LevelCompleteBonusMoneyOffer)"), 1);
    // The refused ad counts as watched too, so the total is 2 although only one reward was paid.
    EXPECT_EQ(ads->TotalWatchedRewardedCount(), 2);

    // 2.25 s of unscaled time, the fade, and the upgrade stage follows.
    world.StepSeconds(2.0);
    EXPECT_EQ(Current(), bonus);
    // 2.6 s in total, just past 2.25 s plus a fade of about 0.25 s. The wallet is compared again
    // afterwards to show that leaving the stage does not pay a second time.
    world.StepSeconds(0.6);
    EXPECT_EQ(Current(), ui->finishSuccessPanel->finishPanelStages[1].Get());
    EXPECT_FLOAT_EQ(manager->MainWallet()->CurrencyAmount(), wallet + static_cast<float>(reward));
    // The condition does the clicking itself. It fails while the button cannot be pressed yet and
    // ends the wait with the first click that lands.
    ASSERT_TRUE(StepUntil([&] { return Click(game::OfferScreensBuilder::kContinueButton); }, 120));
    world.StepSeconds(0.3);
    EXPECT_EQ(manager->CurrentGameState(), GameState::Menu);
    EXPECT_EQ(levels->LinearLevelIndex(), 1);
}

// Combines two config values that need correcting with a level that earned nothing. The lone 5 is
// repeated across the zones, so even the outermost label, normally the lowest, reads "x5".
// Skipping must also leave no trace in the analytics, since the offer was never seen.
TEST_F(OfferScreensTest, ALevelWithoutEarningsSkipsTheBonusStageUnseen) {
    configs.FinishBonusMoneyPointerRotateDuration = 0.0f;  // unusable: the bar keeps its 3 s
    configs.FinishBonusMoneyBarMultipliers = {5.0f};       // short: read as a continued list
    BuildWithAds();
    EXPECT_EQ(Bonus()->moneyMultiplierWidget->pointerRotateDuration, 3.0f);
    EXPECT_TRUE(log.Contains("FinishBonusMoneyPointerRotateDuration is 0"));
    EXPECT_EQ(Bonus()->moneyMultiplierWidget->multiplierTexts[0]->text(), "x5");
    FinishLevelEarning(0.0f);
    EXPECT_EQ(Current(), ui->finishSuccessPanel->finishPanelStages[1].Get());
    EXPECT_EQ(Bonus()->CanvasGroup()->alpha(), 0.0f);
    EXPECT_EQ(LogLines(log, "LevelCompleteBonusMoneyOffer"), 0);
}

// The button waits 1 s and then fades in over 1 s. The three steps land at 0.9 s, still hidden, at
// 1.5 s, half visible but not usable, and at 2.1 s, complete.
TEST_F(OfferScreensTest, TheDeclineButtonFadesInAfterASecondThenEndsTheOffer) {
    BuildWithAds();
    FinishLevelEarning(40.0f);
    game::NoThanksButton* decline = Bonus()->noThanksButton.Get();
    engine::CanvasGroup* group = decline->parentCanvasGroup.Get();
    EXPECT_EQ(group->alpha(), 0.0f);
    world.StepSeconds(0.9);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(Click(game::OfferScreensBuilder::kNoThanksButton));
    world.StepSeconds(0.6);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
    EXPECT_FALSE(group->interactable());
    world.StepSeconds(0.6);
    EXPECT_EQ(group->alpha(), 1.0f);
    const float wallet = manager->MainWallet()->CurrencyAmount();
    ASSERT_TRUE(Click(game::OfferScreensBuilder::kNoThanksButton));
    EXPECT_EQ(LogLines(log, "popup_rejected (activity_name:LevelCompleteBonusMoneyOffer)"), 1);
    // Covers the fade of the stage, about 0.25 s, after which the upgrade stage is current. The
    // wallet must be the same as before the click, as declining pays nothing.
    world.StepSeconds(0.3);
    EXPECT_EQ(Current(), ui->finishSuccessPanel->finishPanelStages[1].Get());
    EXPECT_EQ(manager->MainWallet()->CurrencyAmount(), wallet);
}

// ---- Popup offers ------------------------------------------------------------------------

TEST_F(OfferScreensTest, AtLevelTwoBothOffersComeUpInOrderBehindTheInputBlocker) {
    // Has to be set before the build. Finishing a level then leads straight back to the menu,
    // which is why the state is checked below without stepping the world.
    withoutFinishStages = true;
    BuildWithAds();
    game::PopupOfferControllerPanel* layer = ui->popupOfferControllerPanel.Get();
    EXPECT_EQ(layer->ShownPanel(), nullptr);  // session level 1
    EXPECT_FALSE(layer->inputBlocker->activeSelf());
    FinishLevelEarning(0.0f);
    ASSERT_EQ(manager->CurrentGameState(), GameState::Menu);

    auto* gunOffer = offers->GetPopupOffer<game::ExamplePopupOffer>();
    auto* gateOffer = offers->GetPopupOffer<game::MathGateLimitPopupOffer>();
    auto* gunPanel = dynamic_cast<game::ExamplePopupOfferPanel*>(layer->PanelFor(gunOffer));
    auto* gatePanel = dynamic_cast<game::MathGateLimitPopupOfferPanel*>(layer->PanelFor(gateOffer));
    ASSERT_NE(gunPanel, nullptr);
    ASSERT_NE(gatePanel, nullptr);
    EXPECT_EQ(layer->ShownPanel(), gunPanel);
    // The queue holds only the offers still waiting, so the panel on show is not counted.
    EXPECT_EQ(layer->QueuedCount(), 1u);
    EXPECT_TRUE(layer->inputBlocker->activeSelf());
    EXPECT_EQ(gunPanel->statsInfoPanel->levelText->text(), "Level 2");
    EXPECT_EQ(gatePanel->popupInfoText->text(), "+30");
    // The offer would raise the limit from 20 to 30, and the large "+30" shows the new limit, not
    // the difference of 10.
    EXPECT_EQ(gatePanel->infoText->text(), game::MathGateLimitPopupOfferPanel::InfoText(20, 30));
    EXPECT_FALSE(Click(game::ScreensBuilder::kStartButton));  // the blocker covers the menu

    // Claim the gun through a watched ad.
    game::RewardedButton* claim = gunPanel->rewardedClaimButton.Get();
    ASSERT_TRUE(StepUntilUsable(claim));
    ASSERT_TRUE(Click(game::PopupOfferPanelBase::kClaimButton));
    WatchAd(true);
    EXPECT_EQ(guns->mainGunDataCollection.UpgradeLevelIndex(), 1);
    // The stored level is the readable one, which starts at 1, so the second level is saved as 2.
    // The -1 default would show that nothing was written.
    EXPECT_EQ(store->GetInt("ExamplePopupOffer_LastClaimedLifetimeReadableLevelIndex", -1), 2);
    EXPECT_FALSE(gunPanel->IsShown());
    // The next offer comes up within the same click that closed the first, with no frame in
    // between.
    EXPECT_EQ(layer->ShownPanel(), gatePanel);

    // Closing the gun's popup again pays nothing more.
    gunPanel->ClosePopup(true, false);
    EXPECT_EQ(guns->mainGunDataCollection.UpgradeLevelIndex(), 1);
    EXPECT_EQ(LogLines(log, "popup_accepted (activity_name:PopupOffer_ExamplePopupOffer"), 1);

    // Decline the gate limit once its button has faded in.
    world.StepSeconds(2.1);
    ASSERT_TRUE(Click(game::PopupOfferPanelBase::kNoThanksButton));
    EXPECT_EQ(gameplay->MathGateLimitIndex(), 0);
    EXPECT_EQ(layer->ShownPanel(), nullptr);
    EXPECT_FALSE(layer->inputBlocker->activeSelf());
    // Collects whole messages and leaves out the popup_shown line, so the comparison fixes the
    // exact text, the number and the order: the rejection is logged before the button tap.
    std::vector<std::string> verdicts;
    for (const auto& line : log.Lines())
        if (line.message.find("MathGateLimitOffer") != std::string::npos &&
            line.message.find("popup_shown") == std::string::npos)
            verdicts.push_back(line.message);
    EXPECT_EQ(verdicts,
              (std::vector<std::string>{"Offer analytics: popup_rejected (activity_name:PopupOffer_"
                                        "MathGateLimitOffer, IsFromMissed:False)",
                                        "Offer analytics: button_tapped (activity_name:PopupOffer_"
                                        "MathGateLimitOffer_NoThanks)"}));
    // The same click failed while an offer was up, so it shows that the menu can be reached again
    // once the blocker is off.
    EXPECT_TRUE(Click(game::ScreensBuilder::kStartButton));
}

// Separates the two conditions behind a usable button: the platform has an ad, and the manager
// would accept the request. The block is set before the build, and the button must stay visible
// with the not-ready text.
TEST_F(OfferScreensTest, AClaimButtonIsUsableOnlyWhenTheAdsManagerWouldAcceptTheRequest) {
    marketingConfigs.IsAllAdsBlocked = true;  // the platform is ready, the manager refuses
    BuildWithAds();
    world.StepSeconds(5.0);
    EXPECT_TRUE(ads->IsRewardedAdsReady());
    offers->ForceShowPopupOfferUserHandled<game::MathGateLimitPopupOffer>(nullptr);
    auto* panel = ui->popupOfferControllerPanel->ShownPanel();
    ASSERT_NE(panel, nullptr);
    world.StepSeconds(0.5);
    game::RewardedButton* claim = panel->rewardedClaimButton.Get();
    EXPECT_TRUE(claim->IsActive());
    EXPECT_FALSE(claim->IsUsable());
    EXPECT_EQ(claim->buttonText->text(), game::RewardedButton::kAdsNotReadyText);
    EXPECT_FALSE(Click(game::PopupOfferPanelBase::kClaimButton));
    // A press that cannot start an ad must leave the offer open, so the player can still decide on
    // it.
    EXPECT_TRUE(panel->IsShown());  // not lost as declined
}

// Closes the popup in the middle of its show animation. If that animation kept running, it could
// raise the alpha or turn raycasts back on after the close, and the panel would cover the menu
// unseen.
TEST_F(OfferScreensTest, AClosedPopupNeverComesBackAsAnInvisibleBlocker) {
    BuildWithAds();
    offers->ForceShowPopupOfferUserHandled<game::MathGateLimitPopupOffer>(nullptr);
    game::PopupOfferPanelBase* panel = ui->popupOfferControllerPanel->ShownPanel();
    ASSERT_NE(panel, nullptr);
    world.StepSeconds(0.1);  // the show animation is under way
    panel->ClosePopup(false, false);
    // Gives both animations time to run out, so the checks see the final state and not one that is
    // still changing.
    world.StepSeconds(1.0);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(panel->canvasGroup->blocksRaycasts());
    EXPECT_EQ(panel->canvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(ui->popupOfferControllerPanel->inputBlocker->activeSelf());
}

// Runs without a fixture, so it creates its own world and config and builds the panel by hand.
// SetStatValues then fills the rows from two sets of gun data.
TEST(PopupStats, RowsShowRealValuesAndTheRateNeverDrops) {
    engine::World world(engine::WorldDef{1.0 / 60.0});
    game::GameConfigs configs;
    configs.OfferPopupsRealValueMultiplier = 10;
    game::GameConfigs::SetInstance(&configs);
    engine::GameObject* root = world.scene().CreateGameObject("Stats");
    auto* panel = root->AddComponent<game::PopupStatsInfoPanel>();
    // Makes one row with its two texts, all under the panel root. Each stat gets a row of its own,
    // so hiding one leaves the others alone.
    auto line = [&](const char* name) {
        engine::GameObject* go = world.scene().CreateGameObject(name, root->transform());
        auto* row = go->AddComponent<game::PopupStatInfoLine>();
        row->previousValueText =
            world.scene().CreateGameObject("P", go->transform())->AddComponent<engine::Text>();
        row->nextValueText =
            world.scene().CreateGameObject("N", go->transform())->AddComponent<engine::Text>();
        return row;
    };
    panel->powerStatInfoLine = line("Power");
    panel->rateStatInfoLine = line("Rate");
    panel->rangeStatInfoLine = line("Range");
    panel->levelText =
        world.scene().CreateGameObject("Level", root->transform())->AddComponent<engine::Text>();
    game::GunData current, offered;
    current.levelIndex = 0;
    offered.levelIndex = 1;
    // Shown times the multiplier of 10: 1.0 becomes "10" and 1.25 becomes "12.5".
    current.powerDamage = 1.0f, offered.powerDamage = 1.25f;
    current.rate = 50, offered.rate = 40;
    // The rate row is filled from the projectile count, not from rate, so the 50 and 40 above do
    // not appear. The offered gun is lower here on purpose: the drop of 0.5 is added as a gain,
    // 2.5 * 10 = 25, and gets the colour of a higher value.
    current.rateProjectileCount = 2.0f, offered.rateProjectileCount = 1.5f;
    offered.range = -1;  // a negative stat hides its row
    panel->SetStatValues(current, offered, true);
    EXPECT_EQ(panel->levelText->text(), "Level 2");
    EXPECT_EQ(panel->powerStatInfoLine->previousValueText->text(), "10");
    EXPECT_EQ(panel->powerStatInfoLine->nextValueText->text(), "12.5");
    EXPECT_EQ(panel->rateStatInfoLine->nextValueText->text(), "25");  // 2 + |1.5 - 2|, x10
    EXPECT_EQ(panel->rateStatInfoLine->nextValueText->color(),
              panel->rateStatInfoLine->higherValueColor);
    EXPECT_FALSE(panel->rangeStatInfoLine->gameObject()->activeSelf());
    // The instance points to a local config, so it must be cleared before the test returns, or
    // later code would read a destroyed object. Only non-fatal checks are used above, so a failed
    // one still reaches this line.
    game::GameConfigs::SetInstance(nullptr);
}

}  // namespace
