#pragma once
// The marketing manager of the three ad formats. Game code asks it for banners, interstitials
// and rewarded ads; it checks its own rules (initialised, blocked, enabled, ready, cooldown,
// one request at a time) and passes accepted requests to its ad platform. It freezes the game
// while a full-screen ad is up, counts watched ads in the key-value store and raises events
// that MarketingManager hands on to analytics.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "marketing/ManagerBase.h"
#include "marketing/ads/InterstitialAdSource.h"
#include "marketing/ads/RewardedAdCategory.h"
#include "marketing/ads/RewardedAdSource.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Canvas;
class Image;
}  // namespace engine

namespace VornGames::Marketing::Ads {

class AdPlatformBase;
class InterstitialDummyPanel;
class RewardedDummyPanel;

/// Ads manager component, initialised by MarketingManager.
class AdsManager final : public ManagerBase {
public:
    /// Store key of the count of completed interstitial shows (int, default 0).
    static constexpr const char* TotalWatchedInterstitialCountKey = "TotalWatchedInterstitialCount";
    /// Store key of the count of completed rewarded shows (int, default 0).
    static constexpr const char* TotalWatchedRewardedCountKey = "TotalWatchedRewardedCount";
    /// Screen density that one dp equals one pixel at.
    static constexpr float DpReferenceDpiValue = 160.0f;
    /// MarketingConfigs::AdPlatformType value of the placeholder platform.
    static constexpr const char* kDummyPlatform = "Dummy";
    /// MarketingConfigs::AdPlatformType value of the publisher-SDK platform.
    static constexpr const char* kKestrelGamekitPlatform = "KestrelGamekit";

    /// A remembered interstitial request.
    struct ShowInterstitialData {
        InterstitialAdSource source = InterstitialAdSource::Other;
        std::function<void()> completeCallback;
    };
    /// A remembered rewarded request.
    struct ShowRewardedData {
        RewardedAdCategory category = RewardedAdCategory::Other;
        RewardedAdSource source = RewardedAdSource::Other;
        std::string origin;
        std::function<void(bool rewardEarned)> completeCallback;
    };

    /// The UI canvas holding the banner background.
    engine::Ref<engine::Canvas> canvas;
    /// Image placed behind the banner area (inactive at creation).
    engine::Ref<engine::Image> bannerBackground;
    /// Placeholder interstitial for the dummy platform.
    engine::Ref<InterstitialDummyPanel> interstitialDummyPanel;
    /// Placeholder rewarded ad for the dummy platform.
    engine::Ref<RewardedDummyPanel> rewardedDummyPanel;

    /// A manager with every format enabled and nothing ready.
    AdsManager();
    ~AdsManager() override;

    /// The platform made at initialisation, or nullptr before.
    AdPlatformBase* AdPlatform() const { return adPlatform_.get(); }

    /// No ad of any kind may show (from the tuning).
    bool IsAllAdsBlocked() const { return isAllAdsBlocked_; }
    /// Banners and interstitials were turned off for good (SetForcedAdsBlocked).
    bool IsForcedAdsBlocked() const { return isForcedAdsBlocked_; }
    /// Rewarded requests succeed without showing anything (from the tuning).
    bool IsRewardedAdsBypassed() const { return isRewardedAdsBypassed_; }
    /// Banners are allowed.
    bool IsBannerAdsEnabled() const { return isBannerAdsEnabled_; }
    /// Interstitials are allowed.
    bool IsInterstitialAdsEnabled() const { return isInterstitialAdsEnabled_; }
    /// Rewarded ads are allowed.
    bool IsRewardedAdsEnabled() const { return isRewardedAdsEnabled_; }
    /// A banner has loaded.
    bool IsBannerAdsReady() const { return isBannerAdsReady_; }
    /// The platform had an interstitial ready at the last frame's poll.
    bool IsInterstitialAdsReady() const { return isInterstitialAdsReady_; }
    /// The platform had a rewarded ad ready at the last frame's poll.
    bool IsRewardedAdsReady() const { return isRewardedAdsReady_; }
    /// An accepted interstitial request has not completed yet.
    bool IsInterstitialRequestPending() const { return interstitialPending_; }
    /// An accepted rewarded request has not completed yet.
    bool IsRewardedRequestPending() const { return rewardedPending_; }

    /// The platform exists and shows interstitials on its own.
    bool IsInterstitialAutoHandled() const;
    /// InterstitialSafeDuration real seconds passed since the last interstitial or rewarded ad
    /// ended.
    bool IsInterstitialCooldownSafe() const;
    /// Initialised, not blocked (wholly or forcedly), banners enabled and a banner ready.
    bool CanShowBannerAd() const;
    /// Initialised, not blocked, enabled, ready, cooldown safe and no interstitial pending.
    bool CanShowInterstitialAd() const;
    /// Initialised, not wholly blocked, enabled, ready and no rewarded request pending (forced
    /// blocking and the cooldown do not apply). A rewarded button is usable exactly when this
    /// holds, so a request from it is never refused.
    bool CanShowRewardedAd() const;

    /// Completed interstitial shows, from the store.
    int TotalWatchedInterstitialCount() const;
    /// Stores the count.
    void SetTotalWatchedInterstitialCount(int value);
    /// Completed rewarded shows, from the store.
    int TotalWatchedRewardedCount() const;
    /// Stores the count.
    void SetTotalWatchedRewardedCount(int value);

    /// Shows an interstitial when CanShowInterstitialAd; otherwise logs the deciding flags and
    /// calls onComplete at once. onComplete (may be empty) runs once per request.
    void ShowInterstitial(InterstitialAdSource source, std::function<void()> onComplete);
    /// Shows a rewarded ad (or, bypassed, grants it at once) when the request may go ahead;
    /// otherwise logs why and calls onComplete(false) at once. onComplete (may be empty) runs
    /// once per request with whether the reward was earned. origin names the offer for
    /// analytics.
    void ShowRewarded(RewardedAdCategory category, RewardedAdSource source, std::string_view origin,
                      std::function<void(bool rewardEarned)> onComplete);
    /// Shows or hides the banner (a show is refused with a log line unless CanShowBannerAd),
    /// and sets the banner background.
    void SetBannerVisibility(bool isVisible);
    /// Turns banners and interstitials off for good; rewarded ads still work.
    void SetForcedAdsBlocked();

    /// Banner height plus the bottom safe-area inset, canvas units.
    float BannerSafeHeight() const;
    /// dp to canvas units: dp x dpi / 160, rounded up to whole pixels, then to canvas units.
    float DpToCanvasPixel(float dp) const;
    /// Screen pixels to canvas units: canvas height / screen height x px.
    float ScreenPixelToCanvasPixel(float px) const;

    /// A banner load ended: (success, error).
    engine::Event<bool, const std::string&> OnBannerLoadFinished;
    /// An interstitial load ended: (success, error).
    engine::Event<bool, const std::string&> OnInterstitialLoadFinished;
    /// An interstitial went full screen.
    engine::Event<> OnInterstitialShowStarted;
    /// An interstitial ended: (success).
    engine::Event<bool> OnInterstitialShowCompleted;
    /// The interstitial ready state changed: (ready).
    engine::Event<bool> OnInterstitialReadyStateChanged;
    /// A rewarded load ended: (success, error).
    engine::Event<bool, const std::string&> OnRewardedLoadFinished;
    /// A rewarded ad went full screen: (origin).
    engine::Event<const std::string&> OnRewardedShowStarted;
    /// A rewarded ad ended: (success, reward earned, origin).
    engine::Event<bool, bool, const std::string&> OnRewardedShowCompleted;
    /// The rewarded ready state changed: (ready).
    engine::Event<bool> OnRewardedReadyStateChanged;

    /// Hides the banner background.
    void Awake() override;
    /// While initialised: the platform's frame, then the ready states.
    void Update() override;
    /// Drops the platform and every subscriber.
    void OnDestroy() override;

    /// Makes the platform named by the tuning ("Dummy" or "KestrelGamekit"; an unknown name
    /// logs an error and gives the dummy one).
    static std::unique_ptr<AdPlatformBase> CreatePlatform(std::string_view name);

protected:
    /// Copies the tuning flags, makes the platform, follows it and initialises it.
    void OnInitialize() override;

private:
    void Platform_OnInitializeStatusChanged(ProcessStatus status, const std::string& error);
    void Platform_OnBannerLoadFinished(bool success, const std::string& error);
    void Platform_OnInterstitialLoadFinished(bool success, const std::string& error);
    void Platform_OnInterstitialShowStarted();
    void Platform_OnInterstitialShowCompleted(bool success);
    void Platform_OnRewardedLoadFinished(bool success, const std::string& error);
    void Platform_OnRewardedShowStarted();
    void Platform_OnRewardedShowCompleted(bool success, bool rewardEarned);
    void SetBannerBackground(bool isVisible);
    static double RealTime();
    static void SetTimeScale(float value);

    std::unique_ptr<AdPlatformBase> adPlatform_;
    bool isAllAdsBlocked_ = false;
    bool isForcedAdsBlocked_ = false;
    bool isRewardedAdsBypassed_ = false;
    bool isBannerAdsEnabled_ = true;
    bool isInterstitialAdsEnabled_ = true;
    bool isRewardedAdsEnabled_ = true;
    bool isBannerAdsReady_ = false;
    bool isInterstitialAdsReady_ = false;
    bool isRewardedAdsReady_ = false;
    ShowInterstitialData _lastShowInterstitialData;
    ShowRewardedData _lastShowRewardedData;
    bool interstitialPending_ = false;
    bool rewardedPending_ = false;
    double _interstitialLastShowCompletedTime = 0.0;
    double _rewardedLastShowCompletedTime = 0.0;
    engine::SubscriptionBag platformSubscriptions_;
};

}  // namespace VornGames::Marketing::Ads
