// The ads manager's rules and the placeholder ad platform, in a headless world stepped at a
// tenth of a second per frame (game, unscaled and real time all advance by it while the time
// scale is 1; game time stops while it is 0).

#include "engine/core/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "marketing/GameStatus.h"
#include "marketing/LogLevel.h"
#include "marketing/MarketingConfigs.h"
#include "marketing/MarketingManager.h"
#include "marketing/SDKLog.h"
#include "marketing/ads/AdPlatformBase.h"
#include "marketing/ads/AdsManager.h"
#include "marketing/ads/DummyAdPanelsBuilder.h"
#include "marketing/ads/DummyAdPlatform.h"
#include "marketing/ads/InterstitialDummyPanel.h"
#include "marketing/ads/RewardedDummyPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace VornGames::Marketing;
using Ads::AdsManager;
using Ads::InterstitialAdSource;
using Ads::RewardedAdCategory;
using Ads::RewardedAdSource;

// Does not share the marketing test world, so it sets up and restores the process-wide state
// itself. Tests change configs first, then call Start, and drive the ads through frames and button
// clicks on the dummy panels.
class AdsManagerTest : public ::testing::Test {
protected:
    AdsManagerTest() : world(engine::WorldDef{0.1}) {
        engine::Canvas::SetScreenSizeSource({});
        engine::Canvas::SetScreenSize(1080, 1920);
        MarketingConfigs::ResetInstance();
        Utilities::SDKLog::SetLogLevel(Utilities::LogLevel::Debug);
        std::string error;
        // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(engine::InstallEngineServices(world, engine::EngineServicesDef{}, error))
            << error;
        store = world.Get<engine::KeyValueStore>();
        events = world.Get<engine::EventSystem>();
        ads = world.scene().CreateGameObject("AdsManager")->AddComponent<AdsManager>();
        panels = Ads::DummyAdPanelsBuilder::BuildFor(world.scene(), *ads);
        // Both subscriptions are made before any test can start the manager, so no show event is
        // missed.
        subs.Add(ads->OnRewardedShowStarted.Subscribe(
            [this](const std::string& o) { started.push_back(o); }));
        subs.Add(ads->OnRewardedShowCompleted.Subscribe(
            [this](bool ok, bool earned, const std::string& o) {
                // Packs the three arguments into one text: a finished show with a reward and
                // origin Bonus reads "ok+reward:Bonus", one without a reward "ok:Bonus".
                completed.push_back(std::string(ok ? "ok" : "fail") + (earned ? "+reward" : "") +
                                    ":" + o);
            }));
    }
    ~AdsManagerTest() override {
        // A test may end while an ad panel is still open and the time scale is 0; the next test
        // must not begin with game time stopped.
        engine::Time::Current().timeScale = 1.0f;
        MarketingConfigs::ResetInstance();
        Utilities::SDKLog::SetLogLevel(Utilities::LogLevel::Error);
    }

    // Passes the address of configs, and no game status. Settings such as the platform type or the
    // bypass flag have to be changed before this call.
    void Start() {
        ads->Initialize(nullptr, &configs);
        world.Step();  // the first poll of the ready states
    }
    bool Ready() const { return ads->IsRewardedAdsReady(); }
    // Counts the captured lines containing the text; each comparison adds 0 or 1.
    int Lines(std::string_view text) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.message.find(text) != std::string::npos;
        return n;
    }
    float TimeScale() const { return engine::Time::Current().timeScale; }
    double GameTime() const { return engine::Time::Current().time; }
    // Appends each answer and does not overwrite the last, so comparing with a one-element vector
    // also proves that the callback ran only once.
    std::function<void(bool)> Record() {
        return [this](bool earned) { callbacks.push_back(earned); };
    }
    // Requests a rewarded ad once one is ready and steps until its panel is up.
    void ShowRewardedAd(const char* origin = "Offer") {
        // 100 frames are ten seconds, well above the load time of about four. A failed ASSERT
        // leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(StepUntil([&] { return Ready(); }, 100));
        ads->ShowRewarded(RewardedAdCategory::Income, RewardedAdSource::NormalLevel, origin,
                          Record());
        ASSERT_TRUE(StepUntil([&] { return panels.rewarded->IsShown(); }, 100));
    }
    // Checks before each step and once more after the last one. A condition that already holds
    // costs no frame, and at most maxFrames frames are stepped.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            world.Step();
        }
        return pred();
    }

    // Members are destroyed in reverse order, so the log, declared first, still captures what the
    // world prints while it is torn down.
    engine::LogCapture log;
    // Declared before world so that it outlives the manager, which was given its address in Start.
    MarketingConfigs configs;
    engine::World world;
    engine::KeyValueStore* store = nullptr;
    engine::EventSystem* events = nullptr;
    AdsManager* ads = nullptr;
    Ads::DummyAdPanelsBuilder::Panels panels;
    std::vector<bool> callbacks;
    std::vector<std::string> started, completed;
    // Declared last and so destroyed first, while the manager it is subscribed to and the vectors
    // its handlers write to still exist.
    engine::SubscriptionBag subs;
};

// Follows one rewarded ad through its whole cycle: load, request, delay, countdown, reward and the
// next load.
TEST_F(AdsManagerTest, TheDummyRewardedAdIsReadyAfterItsLoadTimeAndShowsAfterItsDelay) {
    Start();
    const double start = GameTime();
    ASSERT_TRUE(StepUntil([&] { return Ready(); }, 100));
    // The tolerance is one and a half frames, since readiness is only noticed on a frame boundary.
    EXPECT_NEAR(GameTime() - start, 4.0, 0.15);
    EXPECT_TRUE(log.Contains("[Vorn-INFO]"));
    // The ready state is polled, but only a change of it is logged.
    EXPECT_EQ(Lines("Rewarded ready state changed as True."), 1);

    const double requested = GameTime();
    ads->ShowRewarded(RewardedAdCategory::Income, RewardedAdSource::NormalLevel, "Bonus", Record());
    EXPECT_TRUE(log.Contains("Rewarded show request will be sent to ad platform."));
    EXPECT_FALSE(ads->AdPlatform()->IsRewardedReady());  // from the request on, not only once shown
    ASSERT_TRUE(StepUntil([&] { return panels.rewarded->IsShown(); }, 100));
    // Measured in game time, which still runs here: it stops only when the panel comes up.
    EXPECT_NEAR(GameTime() - requested, 1.5, 0.15);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_EQ(started, std::vector<std::string>{"Bonus"});

    // The countdown runs on unscaled time while game time stands still.
    const double frozen = GameTime();
    // The click is refused while the countdown runs, and the callback must not have been used up
    // by it.
    EXPECT_FALSE(events->ClickButton(Ads::RewardedDummyPanel::kGetRewardButton));
    // Just over five seconds of frames, enough for the countdown to end although the time scale is
    // 0.
    world.StepSeconds(5.1);
    EXPECT_EQ(GameTime(), frozen);
    EXPECT_TRUE(events->ClickButton(Ads::RewardedDummyPanel::kGetRewardButton));
    EXPECT_EQ(callbacks, std::vector<bool>{true});
    EXPECT_EQ(completed, std::vector<std::string>{"ok+reward:Bonus"});
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(ads->TotalWatchedRewardedCount(), 1);
    // The count is written to the key-value store as well as kept in the manager.
    EXPECT_EQ(store->GetInt(AdsManager::TotalWatchedRewardedCountKey, 0), 1);

    // Ready again four seconds of game time after that show began.
    const double closed = GameTime();
    world.Step();
    EXPECT_FALSE(Ready());
    ASSERT_TRUE(StepUntil([&] { return Ready(); }, 100));
    EXPECT_NEAR(GameTime() - closed, 4.0, 0.15);
}

// The close button works without waiting for the countdown. Result and reward are separate: the
// show itself succeeds and is counted, while the callback gets false.
TEST_F(AdsManagerTest, ClosingTheRewardedAdCountsTheShowButEarnsNothing) {
    Start();
    ShowRewardedAd();
    EXPECT_TRUE(events->ClickButton(Ads::RewardedDummyPanel::kCloseButton));
    EXPECT_EQ(callbacks, std::vector<bool>{false});
    EXPECT_EQ(completed, std::vector<std::string>{"ok:Offer"});
    EXPECT_EQ(ads->TotalWatchedRewardedCount(), 1);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_TRUE(
        log.Contains("Rewarded show completed with result True and reward earn status False."));
}

// The flags choose the state the manager is in when the request arrives; line is the full refusal
// text expected for it.
struct RefusalCase {
    const char* what;
    bool initialise, allBlocked, rewardedEnabled;
    const char* line;
};

TEST_F(AdsManagerTest, RefusedRewardedRequestsLogTheirFlagsAndCallBackAtOnce) {
    const RefusalCase cases[] = {
        {"before start-up", false, false, true,
         "Rewarded show request rejected. (IsInitialized:False, IsAllAdsBlocked:False, "
         "IsRewardedAdsEnabled:True, IsRewardedAdsReady:False)"},
        {"all ads blocked", true, true, true,
         "Rewarded show request rejected. (IsInitialized:True, IsAllAdsBlocked:True, "
         "IsRewardedAdsEnabled:True, IsRewardedAdsReady:True)"},
        {"rewarded disabled", true, false, false,
         "Rewarded show request rejected. (IsInitialized:True, IsAllAdsBlocked:False, "
         "IsRewardedAdsEnabled:False, IsRewardedAdsReady:True)"},
    };
    for (const RefusalCase& c : cases) {
        // Each row gets its own world and manager, because one row needs a manager that was never
        // started. The log is shared by all rows, which works because each expected line has a
        // different set of flags.
        engine::World caseWorld(engine::WorldDef{0.1});
        std::string error;
        ASSERT_TRUE(engine::InstallEngineServices(caseWorld, engine::EngineServicesDef{}, error));
        auto* manager = caseWorld.scene().CreateGameObject("Ads")->AddComponent<AdsManager>();
        Ads::DummyAdPanelsBuilder::BuildFor(caseWorld.scene(), *manager);
        MarketingConfigs caseConfigs;
        caseConfigs.IsAllAdsBlocked = c.allBlocked;
        caseConfigs.IsRewardedAdsEnabled = c.rewardedEnabled;
        if (c.initialise) {
            manager->Initialize(nullptr, &caseConfigs);
            // Longer than the load time of four seconds, so the ad is ready and the line shows
            // that the blocking flag alone caused the refusal.
            caseWorld.StepSeconds(4.2);
        }
        std::vector<bool> answers;
        manager->ShowRewarded(RewardedAdCategory::Other, RewardedAdSource::Other, "X",
                              [&](bool earned) { answers.push_back(earned); });
        // No frame is stepped after the request, so the answer must have come from inside
        // ShowRewarded.
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.what;
        EXPECT_TRUE(log.Contains(c.line)) << c.what;
        EXPECT_FALSE(manager->CanShowRewardedAd()) << c.what;
    }
}

// Only one rewarded request can be pending. The second caller is told false at once through its
// own callback, and the first keeps its callback and origin until its panel closes.
TEST_F(AdsManagerTest, ASecondRequestDuringAShowIsRefusedAndTheFirstCallsBackOnce) {
    Start();
    ShowRewardedAd("First");
    std::vector<bool> second;
    ads->ShowRewarded(RewardedAdCategory::Other, RewardedAdSource::Other, "Second",
                      [&](bool earned) { second.push_back(earned); });
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains(
        "Rewarded show request rejected: another rewarded show is in progress. (Origin:Second)"));
    EXPECT_FALSE(ads->CanShowRewardedAd());

    world.StepSeconds(5.1);
    EXPECT_TRUE(events->ClickButton(Ads::RewardedDummyPanel::kGetRewardButton));
    EXPECT_EQ(callbacks, std::vector<bool>{true});
    EXPECT_EQ(completed, std::vector<std::string>{"ok+reward:First"});

    // A completion nobody asked for only warns: no callback, no count, no event.
    ads->AdPlatform()->OnRewardedShowCompleted(true, true);
    EXPECT_EQ(callbacks, std::vector<bool>{true});
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(ads->TotalWatchedRewardedCount(), 1);
    EXPECT_TRUE(log.Contains("Rewarded show completed with no request pending; ignored."));
}

// The bypass still reports a completed, rewarded show and raises the watched count, but no start
// event is sent and no panel is scheduled.
TEST_F(AdsManagerTest, ABypassedRequestIsGrantedAtOnceWithoutAShow) {
    configs.IsRewardedAdsBypassed = true;
    Start();
    ASSERT_TRUE(StepUntil([&] { return Ready(); }, 100));
    ads->SetForcedAdsBlocked();  // forced blocking leaves rewarded ads alone
    ads->ShowRewarded(RewardedAdCategory::Other, RewardedAdSource::Other, {}, Record());
    EXPECT_EQ(callbacks, std::vector<bool>{true});
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(completed, std::vector<std::string>{"ok+reward:"});  // no origin reads as ""
    EXPECT_EQ(ads->TotalWatchedRewardedCount(), 1);
    EXPECT_FALSE(panels.rewarded->IsDelayingShowPanel());
    EXPECT_TRUE(log.Contains("Rewarded show request will be bypassed."));
}

TEST_F(AdsManagerTest, InterstitialsWaitOutTheCooldownAndStopWhenForcedAdsAreBlocked) {
    Start();
    // A finished rewarded ad also starts the interstitial cooldown, which is what the first
    // request below runs into.
    ShowRewardedAd();
    world.StepSeconds(5.1);
    ASSERT_TRUE(events->ClickButton(Ads::RewardedDummyPanel::kGetRewardButton));

    // 20 s after a rewarded ad: refused, and the callback still runs.
    world.StepSeconds(20.0);
    int answered = 0;
    ads->ShowInterstitial(InterstitialAdSource::LevelComplete, [&] { ++answered; });
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(panels.interstitial->IsShown());
    EXPECT_TRUE(log.Contains(
        "Interstitial show request rejected. (IsInitialized:True, IsAllAdsBlocked:False, "
        "IsForcedAdsBlocked:False, IsInterstitialAdsEnabled:True, IsInterstitialAdsReady:True, "
        "IsInterstitialCooldownSafe:False)"));

    // Brings the wait to 30.1 s after the rewarded ad, which is past the cooldown. The panel then
    // opens within the call, without the 1.5 s delay of a rewarded ad.
    world.StepSeconds(10.1);
    ads->ShowInterstitial(InterstitialAdSource::LevelComplete, [&] { ++answered; });
    EXPECT_TRUE(panels.interstitial->IsShown());
    EXPECT_EQ(TimeScale(), 0.0f);
    // Still 1: an accepted request calls back when the panel is closed, a refused one immediately.
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(events->ClickButton(Ads::InterstitialDummyPanel::kCloseButton));  // countdown
    world.StepSeconds(3.1);
    EXPECT_TRUE(events->ClickButton(Ads::InterstitialDummyPanel::kCloseButton));
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(ads->TotalWatchedInterstitialCount(), 1);

    // Lets the cooldown run out again, so the refusal that follows can only come from the
    // forced-ads block. The callback runs even then, so a game waiting on it can continue.
    world.StepSeconds(31.0);
    ads->SetForcedAdsBlocked();
    ads->ShowInterstitial(InterstitialAdSource::LevelComplete, [&] { ++answered; });
    EXPECT_EQ(answered, 3);
    EXPECT_FALSE(panels.interstitial->IsShown());
    EXPECT_TRUE(log.Contains("IsForcedAdsBlocked:True"));
    EXPECT_TRUE(log.Contains("Forced ads are blocked."));
}

TEST_F(AdsManagerTest, TheDummyBannerReportsItsLoadOnceAndAHideBeforeStartUpIsRefused) {
    int loads = 0;
    // Adds 1 only for a load that succeeded; a failed one would leave the count at 0.
    auto sub =
        ads->OnBannerLoadFinished.Subscribe([&](bool ok, const std::string&) { loads += ok; });
    // Before start-up the request does not get through to a platform, but the banner background is
    // still switched.
    ads->SetBannerVisibility(false);
    EXPECT_TRUE(log.Contains("Banner hide request rejected. AdsManager not initialized yet."));
    EXPECT_TRUE(log.Contains("Banner background visibility set as False"));
    Start();
    const double start = GameTime();
    ASSERT_TRUE(StepUntil([&] { return loads > 0; }, 100));
    EXPECT_NEAR(GameTime() - start, 3.0, 0.15);
    EXPECT_TRUE(ads->IsBannerAdsReady());
    // The test itself never asks for the banner to be shown; the request follows from start-up and
    // the load.
    EXPECT_TRUE(log.Contains("Banner show request will be sent to ad platform."));
    // Ten more seconds, over three times the load time, must not bring a second report.
    world.StepSeconds(10.0);
    EXPECT_EQ(loads, 1);
}

TEST_F(AdsManagerTest, ThePublisherPlatformIsSelectableAndNeverHasARewardedAd) {
    // The platform is chosen by this name during start-up, so it has to be set before Start.
    configs.AdPlatformType = AdsManager::kKestrelGamekitPlatform;
    Start();
    // More than twice the time the dummy platform needs for a rewarded ad, so a missing one is not
    // just a slow load.
    world.StepSeconds(10.0);
    EXPECT_TRUE(ads->IsInitialized());
    EXPECT_TRUE(ads->IsInterstitialAutoHandled());
    EXPECT_FALSE(ads->CanShowRewardedAd());
    ads->ShowRewarded(RewardedAdCategory::Other, RewardedAdSource::Other, "X", Record());
    EXPECT_EQ(callbacks, std::vector<bool>{false});

    // An unknown name does not fail: the dummy platform is created in its place and the name is
    // logged.
    EXPECT_NE(dynamic_cast<Ads::DummyAdPlatform*>(AdsManager::CreatePlatform("Nonsense").get()),
              nullptr);
    EXPECT_TRUE(log.Contains("Unknown ad platform \"Nonsense\""));
}

}  // namespace

namespace {

TEST_F(AdsManagerTest, TheAutomaticInterstitialAtLevelUnloadIsARealRequest) {
    // Start is not used here. The MarketingManager starts the ads manager with its own live
    // tuning, so the fixture's configs play no part in this test.
    auto* marketing = world.scene().CreateGameObject("Marketing")->AddComponent<MarketingManager>();
    marketing->adsManager = ads;
    marketing->marketingConfigs.InterstitialAutoShowAtLevelFinish = true;
    // Start-up resets the logger threshold from this value, and the check for the show line at the
    // end needs info lines.
    marketing->marketingConfigs.MarketingManagerLogLevel = 8;
    MarketingManager::Initialize();
    ASSERT_EQ(MarketingManager::Ads(), ads);
    EXPECT_TRUE(ads->IsInitialized());
    // A platform that handled interstitials itself would leave nothing for the level unload to
    // request.
    EXPECT_FALSE(ads->IsInterstitialAutoHandled());
    world.StepSeconds(31.0);  // the first interstitial of a launch waits out the cooldown

    GameStatus* status = MarketingManager::GameStatus();
    status->LevelPrepared(1, "101", nullptr);
    status->LevelUnloaded(1, "101", nullptr);  // below InterstitialFirstLevelToDisplay
    EXPECT_FALSE(panels.interstitial->IsShown());
    // Level 2 meets the default first level of 2, and the default frequency of 1 makes every
    // session level count, so this unload is the first one due.
    status->LevelPrepared(2, "102", nullptr);
    status->LevelUnloaded(2, "102", nullptr);
    EXPECT_TRUE(panels.interstitial->IsShown());
    // The test ends with the panel open and game time stopped; the fixture's destructor sets the
    // time scale back to 1.
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(log.Contains("Interstitial show started."));
}

}  // namespace
