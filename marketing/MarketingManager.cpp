/*
 * Starts the marketing managers and turns game and ad events into marketing requests. RunStartUp
 * settles the live tuning, sets the log level, makes a new game status, subscribes to it and then
 * initialises each manager with both. After that, Update steps the status, whose events arrive in
 * the GameStatus handlers, while ad events arrive in the AdsManager handlers. Only the automatic
 * interstitial reaches a real manager; the other requests end in SkipRequest as a debug line. The
 * static accessors look the manager up without creating it.
 */
#include "marketing/MarketingManager.h"

#include "engine/core/World.h"
#include "engine/platform/RemoteConfigStore.h"
#include "marketing/LogLevel.h"
#include "marketing/ManagerBase.h"
#include "marketing/MarketingUtilities.h"
#include "marketing/SDKLog.h"
#include "marketing/ads/AdsManager.h"

namespace VornGames::Marketing {
namespace {

using Utilities::MarketingUtilities;
using Utilities::SDKLog;
using GameState = GameStatus::GameState;

}  // namespace

void MarketingManager::Initialize() {
    MarketingManager* manager = Instance();
    if (!manager) {
        SDKLog::Error("MarketingManager cannot initialize: no world is running.");
        return;
    }
    manager->RunStartUp();
}

Marketing::GameStatus* MarketingManager::GameStatus() {
    // Reading never creates a manager: one made now could not have started anyway, and a read
    // from a component torn down after the manager must not add objects to a dying scene.
    MarketingManager* manager = InstanceIfExists();
    return manager ? manager->_gameStatus.get() : nullptr;
}

Ads::AdsManager* MarketingManager::Ads() {
    MarketingManager* manager = InstanceIfExists();
    return manager ? manager->AdsManagerComponent() : nullptr;
}

// The scene field is typed as ManagerBase, so the cast decides whether it offers ads. An empty
// field or another kind of manager gives nullptr, and callers treat both as having no ads manager,
// although RunStartUp still initialises the latter.
Ads::AdsManager* MarketingManager::AdsManagerComponent() const {
    return dynamic_cast<Marketing::Ads::AdsManager*>(adsManager.Get());
}

void MarketingManager::RunStartUp() {
    // The live copy outlives this component: a second start-up (a reloaded scene) keeps the
    // values it already took from the remote service instead of fetching them again.
    if (MarketingConfigs* live = MarketingConfigs::Instance()) {
        liveConfigs_ = live;
    } else {
        MarketingConfigs& copy = MarketingConfigs::Initialize(marketingConfigs);
        // Overrides go in before anything reads the copy, so the log level below and every
        // manager's OnInitialize already see the remote values.
        copy.ApplyRemoteConfig(engine::World::Service<engine::RemoteConfigStore>());
        liveConfigs_ = &copy;
    }
    SDKLog::SetLogLevel(static_cast<Utilities::LogLevel>(liveConfigs_->MarketingManagerLogLevel),
                        false);
    SDKLog::Info("MarketingManager initialize started.");

    // On a repeated start-up this drops the handlers tied to the previous game status before that
    // status is replaced and destroyed by the assignment below.
    gameStatusSubscriptions_.Clear();
    _gameStatus = std::make_unique<Marketing::GameStatus>();
    gameStatusSubscriptions_.Add(_gameStatus->OnTotalPlayTimeInMinutesChanged.Subscribe(
        [this](int minutes) { GameStatus_OnTotalPlayTimeInMinutesChanged(minutes); }));
    gameStatusSubscriptions_.Add(_gameStatus->OnCurrentGameStateChanged.Subscribe(
        [this](GameState state, const Parameters* parameters) {
            GameStatus_OnCurrentGameStateChanged(state, parameters);
        }));

    // Analytics first, so the other managers' start-up events already have somewhere to go.
    InitializeManager(analyticsManager.Get(), "AnalyticsManager");
    InitializeManager(appTrackingManager.Get(), "AppTrackingManager");
    InitializeManager(adsManager.Get(), "AdsManager");
    // Subscribing follows the ads manager's own Initialize, so on a first start-up ad events
    // raised inside that call are not reported here.
    SubscribeToAds();
    InitializeManager(nativeManager.Get(), "NativeManager");

    // Set last, so on a first start-up Update leaves the game status alone until each manager has
    // received it. It says that the managers were started, not that they are Done: one may still
    // be Working and report its end later.
    isInitialized_ = true;
    SDKLog::Info("MarketingManager initialized.");
}

void MarketingManager::InitializeManager(ManagerBase* manager, const char* name) {
    if (!manager) {
        SDKLog::Debug("{0} is not set; skipped.", name);
        return;
    }
    manager->Initialize(_gameStatus.get(), liveConfigs_);
}

void MarketingManager::Update() {
    if (isInitialized_ && _gameStatus) _gameStatus->OnUpdate();
}

void MarketingManager::OnDestroy() {
    // The handlers capture this component by pointer, so they must be gone before it is; otherwise
    // a later event would call into a destroyed object.
    gameStatusSubscriptions_.Clear();
    adsSubscriptions_.Clear();
}

void MarketingManager::SubscribeToAds() {
    // Clearing first keeps a repeated start-up from handling every ad event twice.
    adsSubscriptions_.Clear();
    Marketing::Ads::AdsManager* ads = AdsManagerComponent();
    if (!ads) return;
    adsSubscriptions_.Add(
        ads->OnInterstitialShowStarted.Subscribe([this] { AdsManager_OnInterstitialShowStarted(); }));
    adsSubscriptions_.Add(ads->OnInterstitialShowCompleted.Subscribe(
        [this](bool success) { AdsManager_OnInterstitialShowCompleted(success); }));
    adsSubscriptions_.Add(ads->OnRewardedShowStarted.Subscribe(
        [this](const std::string& origin) { AdsManager_OnRewardedShowStarted(origin); }));
    adsSubscriptions_.Add(ads->OnRewardedShowCompleted.Subscribe(
        [this](bool success, bool rewardEarned, const std::string& origin) {
            AdsManager_OnRewardedShowCompleted(success, rewardEarned, origin);
        }));
}

// Seam for the analytics and app-tracking managers: each ad event below becomes
// InterstitialStarted / InterstitialCompleted (then the interstitial-watched tracking event with
// TotalWatchedInterstitialCount) / InterstitialFailed, and RewardedStarted(origin) /
// RewardedCompleted(origin) (then the rewarded-watched tracking event with
// TotalWatchedRewardedCount) / RewardedFailed(origin), once those managers exist.
void MarketingManager::AdsManager_OnInterstitialShowStarted() {
    SkipRequest("Interstitial started analytics", "AnalyticsManager");
}

void MarketingManager::AdsManager_OnInterstitialShowCompleted(bool success) {
    if (success) {
        SkipRequest("Interstitial completed analytics", "AnalyticsManager");
        SkipRequest("Interstitial watched app tracking", "AppTrackingManager");
    } else {
        SkipRequest("Interstitial failed analytics", "AnalyticsManager");
    }
}

void MarketingManager::AdsManager_OnRewardedShowStarted(const std::string& /*origin*/) {
    SkipRequest("Rewarded started analytics", "AnalyticsManager");
}

void MarketingManager::AdsManager_OnRewardedShowCompleted(bool success, bool /*rewardEarned*/,
                                                          const std::string& /*origin*/) {
    // The branch depends on success alone: a show that succeeds without earning the reward still
    // counts as completed and watched.
    if (success) {
        SkipRequest("Rewarded completed analytics", "AnalyticsManager");
        SkipRequest("Rewarded watched app tracking", "AppTrackingManager");
    } else {
        SkipRequest("Rewarded failed analytics", "AnalyticsManager");
    }
}

bool MarketingManager::IsAutomaticInterstitialDue(const Marketing::MarketingConfigs& configs,
                                                  int readableLevelIndex, int sessionLevel) {
    if (!configs.InterstitialAutoShowAtLevelFinish) return false;
    if (readableLevelIndex < configs.InterstitialFirstLevelToDisplay) return false;
    // 0 would divide by zero; it is documented as "never".
    if (configs.InterstitialLevelFrequency == 0) return false;
    // With a first level of 2 and a frequency of 3, readable level 7 at session level 6 is due (6
    // % 3 is 0), but at session level 5 it is not (5 % 3 is 2). Readable level 1 has already been
    // refused above, whatever the session level.
    return sessionLevel % configs.InterstitialLevelFrequency == 0;
}

bool MarketingManager::IsRateUsPopupDue(const Marketing::MarketingConfigs& configs,
                                        int readableLevelIndex, int sessionLevel) {
    // Both bounds are inclusive. With the defaults 5 and 2, readable level 5 at session level 2
    // passes, while level 9 at session level 1 fails because the player has just come back.
    return readableLevelIndex >= configs.RateUsPopupRequiredLifetimeLevel &&
           sessionLevel >= configs.RateUsPopupRequiredSessionLevel;
}

// Called through the game status subscription on each state change. The levels are read once here,
// at the time of the change, and serve the review check; the interstitial rule reads them again
// for itself.
void MarketingManager::GameStatus_OnCurrentGameStateChanged(GameState newState,
                                                            const Parameters* parameters) {
    if (!_gameStatus || !liveConfigs_) return;
    const int level = _gameStatus->CurrentReadableLevelIndex();
    const int sessionLevel = _gameStatus->CurrentReadableLevelIndexForSession();
    switch (newState) {
        case GameState::Menu:
            if (IsRateUsPopupDue(*liveConfigs_, level, sessionLevel))
                SkipRequest("Store review prompt", "NativeManager");
            break;
        case GameState::Gameplay:
            SkipRequest("Level start analytics", "AnalyticsManager");
            break;
        case GameState::FinishSuccess:
            // A platform that runs its own interstitials reports the level at unload instead.
            if (!IsInterstitialAutoHandled())
                SkipRequest("Level complete analytics", "AnalyticsManager");
            break;
        case GameState::FinishFail:
            if (!IsInterstitialAutoHandled())
                SkipRequest("Level fail analytics", "AnalyticsManager");
            break;
        case GameState::Unload:
            // Exactly one side decides about interstitials at unload. If the platform handles
            // them, running the library's rule as well could request a second ad for the same
            // level end.
            if (IsInterstitialAutoHandled()) {
                SkipRequest("Level complete analytics", "AnalyticsManager");
            } else {
                RunAutomaticInterstitialRule();
            }
            SkipRequest("Level complete app tracking", "AppTrackingManager");
            break;
        case GameState::None:
            break;
    }
}

void MarketingManager::GameStatus_OnTotalPlayTimeInMinutesChanged(int /*totalPlayTimeInMinutes*/) {
    SkipRequest("Time spent app tracking", "AppTrackingManager");
}

bool MarketingManager::IsInterstitialAutoHandled() const {
    // Auto-handling is a property of the ads manager's ad platform; with no ads manager there is
    // no platform, and every interstitial decision is the library's own.
    const Marketing::Ads::AdsManager* ads = AdsManagerComponent();
    return ads && ads->IsInterstitialAutoHandled();
}

// Checks only the auto-show switch and the level conditions. IsAllAdsBlocked,
// IsInterstitialAdsEnabled and InterstitialSafeDuration are not consulted here, so the log line
// about a request does not mean that an ad was shown.
void MarketingManager::RunAutomaticInterstitialRule() {
    const int level = _gameStatus->CurrentReadableLevelIndex();
    const int sessionLevel = _gameStatus->CurrentReadableLevelIndexForSession();
    if (!IsAutomaticInterstitialDue(*liveConfigs_, level, sessionLevel)) {
        // Prints each input of the rule, so the condition that refused can be read off the line.
        SDKLog::Debug(
            "Automatic interstitial not requested. (InterstitialAutoShowAtLevelFinish:{0}, "
            "Level:{1}, InterstitialFirstLevelToDisplay:{2}, SessionLevel:{3}, "
            "InterstitialLevelFrequency:{4})",
            MarketingUtilities::BoolText(liveConfigs_->InterstitialAutoShowAtLevelFinish), level,
            liveConfigs_->InterstitialFirstLevelToDisplay, sessionLevel,
            liveConfigs_->InterstitialLevelFrequency);
        return;
    }
    SDKLog::Info("Automatic interstitial requested at level unload. (Level:{0}, SessionLevel:{1})",
                 level, sessionLevel);
    if (Marketing::Ads::AdsManager* ads = AdsManagerComponent()) {
        ads->ShowInterstitial(Marketing::Ads::InterstitialAdSource::LevelComplete, nullptr);
    } else {
        SkipRequest("Interstitial show", "AdsManager");
    }
}

// Has no effect beyond a Debug line, which the default threshold of 1 (errors) hides;
// MarketingManagerLogLevel must be at least 8 to see skipped requests.
void MarketingManager::SkipRequest(const char* request, const char* manager) const {
    SDKLog::Debug("{0} request skipped: no {1}.", request, manager);
}

}  // namespace VornGames::Marketing
