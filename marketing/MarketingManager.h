#pragma once
// Root of the marketing library: starts the service managers in a fixed order, owns the game
// status and turns its level reports into store-review, analytics, interstitial and
// app-tracking requests.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Singleton.h"
#include "marketing/GameStatus.h"
#include "marketing/MarketingConfigs.h"

#include <memory>
#include <string>

namespace VornGames::Marketing {

namespace Ads {
class AdsManager;
}
class ManagerBase;
class Parameters;
namespace Analytics {
class AnalyticsManager;
}
namespace AppTracking {
class AppTrackingManager;
}
namespace Native {
class NativeManager;
}

/// Singleton scene component. The game calls Initialize once after loading (after its own
/// remote overrides, before the gameplay controller starts); from then on the manager steps
/// the game status every frame. Game code reaches the marketing services through the static
/// accessors. A service manager that is not set is skipped, with a debug line.
class MarketingManager final : public engine::Singleton<MarketingManager> {
public:
    /// Asks for the per-frame callbacks it overrides.
    MarketingManager() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Analytics service manager, set in the scene; initialised first.
    engine::Ref<Analytics::AnalyticsManager> analyticsManager;
    /// App-tracking (attribution) manager, set in the scene; initialised second.
    engine::Ref<AppTracking::AppTrackingManager> appTrackingManager;
    /// Ads manager, set in the scene; initialised third.
    engine::Ref<ManagerBase> adsManager;
    /// Native (store review) manager, set in the scene; initialised last.
    engine::Ref<Native::NativeManager> nativeManager;
    /// The marketing tuning as set in the scene. Start-up copies it into the live copy once per
    /// process; later changes to this field do not reach the live copy.
    Marketing::MarketingConfigs marketingConfigs;

    /// Runs the start-up sequence on Instance() (found or created): live tuning (with remote
    /// overrides the first time), log level, a new game status, then the analytics,
    /// app-tracking, ads and native managers, in that order.
    static void Initialize();
    /// The game status of the registered manager; nullptr until start-up made it (or when no
    /// manager exists).
    static Marketing::GameStatus* GameStatus();
    /// The ads manager of the registered manager (adsManager, when it is an AdsManager);
    /// nullptr when there is none.
    static Marketing::Ads::AdsManager* Ads();
    /// The analytics manager of the registered marketing manager; nullptr when there is none.
    /// Events sent through it before start-up still reach its platforms once they exist.
    static Analytics::AnalyticsManager* Analytics();
    /// The app-tracking manager; nullptr when there is none.
    static AppTracking::AppTrackingManager* AppTracking();
    /// The native (store review) manager; nullptr when there is none.
    static Native::NativeManager* Native();

    /// True once start-up has finished.
    bool IsInitialized() const { return isInitialized_; }
    /// The live tuning this manager runs on; nullptr before start-up.
    const Marketing::MarketingConfigs* LiveMarketingConfigs() const { return liveConfigs_; }

    /// Whether unloading a level requests the automatic interstitial: auto-show is on, the
    /// readable level is at least InterstitialFirstLevelToDisplay and the session level is an
    /// exact multiple of InterstitialLevelFrequency (a frequency of 0 never requests).
    static bool IsAutomaticInterstitialDue(const Marketing::MarketingConfigs& configs,
                                           int readableLevelIndex, int sessionLevel);
    /// Whether entering the menu asks for the store-review prompt: the readable level and the
    /// session level both reach their thresholds.
    static bool IsRateUsPopupDue(const Marketing::MarketingConfigs& configs, int readableLevelIndex,
                                 int sessionLevel);

    /// Steps the game status once start-up has finished.
    void Update() override;
    /// Stops listening to the game status.
    void OnDestroy() override;

private:
    void RunStartUp();
    void InitializeManager(ManagerBase* manager, const char* name);

    void GameStatus_OnCurrentGameStateChanged(Marketing::GameStatus::GameState newState,
                                              const Parameters* parameters);
    void GameStatus_OnTotalPlayTimeInMinutesChanged(int totalPlayTimeInMinutes);

    bool IsInterstitialAutoHandled() const;
    Marketing::Ads::AdsManager* AdsManagerComponent() const;
    void SubscribeToAds();
    void AdsManager_OnInterstitialShowStarted();
    void AdsManager_OnInterstitialShowCompleted(bool success);
    void AdsManager_OnRewardedShowStarted(const std::string& origin);
    void AdsManager_OnRewardedShowCompleted(bool success, bool rewardEarned,
                                            const std::string& origin);
    void RunAutomaticInterstitialRule();
    void SkipRequest(const char* request, const char* manager) const;

    bool isInitialized_ = false;
    const Marketing::MarketingConfigs* liveConfigs_ = nullptr;
    std::unique_ptr<Marketing::GameStatus> _gameStatus;
    engine::SubscriptionBag gameStatusSubscriptions_;
    engine::SubscriptionBag adsSubscriptions_;
};

}  // namespace VornGames::Marketing
