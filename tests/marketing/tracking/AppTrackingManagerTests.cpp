// App tracking: milestone keys, sent-once flags in the key-value store, and the shipped manager
// that has no attribution platform.

#include "marketing/tracking/AppTrackingManager.h"

#include "../MarketingTestWorld.h"
#include "engine/scene/GameObject.h"
#include "marketing/MarketingManager.h"
#include "marketing/tracking/AppTrackingPlatformBase.h"

#include <string>
#include <vector>

namespace {

using VornGames::Marketing::MarketingManager;
using VornGames::Marketing::ProcessStatus;
using VornGames::Marketing::AppTracking::AppTrackingManager;
using VornGames::Marketing::AppTracking::AppTrackingPlatformBase;
using EventInfo = AppTrackingManager::EventInfo;

class RecordingPlatform final : public AppTrackingPlatformBase {
public:
    explicit RecordingPlatform(std::vector<std::string>* sent) : sent_(sent) {}
    void SendEvent(const EventInfo& info) override { sent_->push_back(info.AdjustToken()); }

protected:
    // Reports success at once, which is why the manager already counts as initialized when
    // Initialize returns.
    void OnInitialize() override { InitializeCompleted(true); }

private:
    std::vector<std::string>* sent_;
};

class AppTrackingTest : public marketing_test::MarketingTestWorld {
protected:
    AppTrackingTest() {
        tracking = world.scene().CreateGameObject("Tracking")->AddComponent<AppTrackingManager>();
        MarketingManager::Instance()->appTrackingManager = tracking;
        MarketingManager::Instance()->marketingConfigs.MarketingManagerLogLevel = 8;
    }
    AppTrackingManager* tracking = nullptr;
};

TEST_F(AppTrackingTest, EventInfoKeysFollowTheirPrefixesAndOnlyAPositiveFlagCountsAsSent) {
    const EventInfo info(5, "LevelComplete_", "tok5", "level_complete_", "fb_level");
    EXPECT_EQ(info.DataPrefKey(), "LevelComplete_5");
    EXPECT_EQ(info.FirebaseEventKey(), "level_complete_5");
    EXPECT_EQ(EventInfo(5, "X_", "t", "", "fb").FirebaseEventKey(), "");
    // Any positive value counts as sent, so 3 does and -1 does not. This differs from the review
    // prompt's flag, where only a stored 1 counts.
    for (const auto& [stored, sent] :
         std::vector<std::pair<int, bool>>{{0, false}, {-1, false}, {1, true}, {3, true}}) {
        ASSERT_TRUE(store->SetInt("LevelComplete_5", stored));
        EXPECT_EQ(info.IsSent(), sent) << stored;
    }
    // The loop leaves 3 under this key. Deleting it first proves that the 1 read afterwards was
    // written by SetAsSent.
    ASSERT_TRUE(store->DeleteKey("LevelComplete_5"));
    info.SetAsSent();
    EXPECT_EQ(store->GetInt("LevelComplete_5"), 1);
    EXPECT_EQ(Matching("marked as sent"),
              std::vector<std::string>{
                  "[Vorn-INFO][0] | App tracking event LevelComplete_5 marked as sent. "});
}

TEST_F(AppTrackingTest, AMilestoneGoesToEveryPlatformOncePerInstall) {
    std::vector<std::string> sent;
    // The platforms are added before Initialize so that start-up includes them. Both write to one
    // list, so every milestone sent adds its token twice.
    tracking->AppTrackingPlatforms.push_back(std::make_unique<RecordingPlatform>(&sent));
    tracking->AppTrackingPlatforms.push_back(std::make_unique<RecordingPlatform>(&sent));
    tracking->LevelCompleteEventInfoTable.emplace(3,
                                                  EventInfo(3, "LevelComplete_", "lc3", "", "fb"));
    tracking->TimeSpentEventInfoTable.emplace(0, EventInfo(0, "Minutes_", "m0", "", "fb"));
    tracking->TimeSpentEventInfoTable.emplace(10, EventInfo(10, "Minutes_", "m10", "", "fb"));
    MarketingManager::Initialize();
    EXPECT_TRUE(tracking->IsInitialized());

    // Unloading a level hands its readable level to the level-complete table.
    auto* status = MarketingManager::GameStatus();
    // The level is unloaded twice but its milestone goes out once. The two "lc3" entries come from
    // the two platforms, not from the two rounds.
    for (int i = 0; i < 2; ++i) {
        status->LevelPrepared(3, "103");
        status->LevelUnloaded(3, "103");
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"lc3", "lc3"}));
    // Refused because the milestone is already marked as sent; the next call, for level 2, is
    // refused because the table has no such entry.
    EXPECT_FALSE(tracking->TrySendEventFromInfoTable(tracking->LevelCompleteEventInfoTable, 3));
    EXPECT_FALSE(tracking->TrySendEventFromInfoTable(tracking->LevelCompleteEventInfoTable, 2));

    // The game status's first play-time save (minute 0) reaches the time-spent table through
    // the marketing manager.
    world.StepSeconds(1.5);
    EXPECT_EQ(sent, (std::vector<std::string>{"lc3", "lc3", "m0", "m0"}));
    // Two calls add only two tokens, one for each platform, which takes the list from 4 to 6. The
    // first call stores the flag that stops the second.
    tracking->SendTimeSpentEvent(10);
    tracking->SendTimeSpentEvent(10);
    EXPECT_EQ(sent.size(), 6u);
    EXPECT_EQ(store->GetInt("Minutes_10"), 1);
}

// With no platform added, nothing reports completion, so the status stays at Working after
// Initialize returns.
TEST_F(AppTrackingTest, TheShippedManagerHasNoPlatformStaysWorkingAndMarksNothing) {
    MarketingManager::Initialize();
    EXPECT_EQ(tracking->InitializeStatus(), ProcessStatus::Working);
    EXPECT_EQ(Matching("AppTrackingManager initialize started.").size(), 1u);
    auto* status = MarketingManager::GameStatus();
    status->LevelPrepared(1, "101");
    status->LevelUnloaded(1, "101");
    tracking->SendInterstitialWatchedEvent(1);
    tracking->SendRewardedWatchedEvent(1);
    // An event is not marked when there is no platform to take it, so its stored flag stays clear.
    EXPECT_TRUE(Matching("marked as sent").empty());
    // The manager itself is set, so the line for a missing manager must not appear; having no
    // platform is a separate case.
    EXPECT_TRUE(Matching("request skipped: no AppTrackingManager").empty());
}

}  // namespace
