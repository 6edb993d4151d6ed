#pragma once
// Base of the objects that show ads for AdsManager: one SDK (or a stand-in) behind the three ad
// formats. The platform reports loads and shows through its events; the manager applies every
// rule (blocking, readiness, cooldown) before it asks.

#include "engine/core/Event.h"
#include "marketing/PlatformBase.h"
#include "marketing/ads/InterstitialAdSource.h"
#include "marketing/ads/RewardedAdCategory.h"
#include "marketing/ads/RewardedAdSource.h"

#include <string>
#include <string_view>

namespace VornGames::Marketing::Ads {

/// An ad platform, owned by AdsManager. Events are raised on the main thread.
class AdPlatformBase : public PlatformBase {
public:
    /// True when the platform draws the area behind the banner itself.
    virtual bool IsBannerBackgroundAutoHandled() const = 0;
    /// True when the platform shows interstitials on its own (the library then never asks).
    virtual bool IsInterstitialAutoHandled() const = 0;

    /// Starts loading a banner.
    virtual void LoadBanner() = 0;
    /// Removes the banner for good.
    virtual void DestroyBanner() = 0;
    /// Shows the loaded banner.
    virtual void ShowBanner() = 0;
    /// Hides the banner.
    virtual void HideBanner() = 0;
    /// Height of the banner, density-independent pixels.
    virtual float GetBannerHeight() const = 0;

    /// Starts loading an interstitial.
    virtual void LoadInterstitial() = 0;
    /// True when an interstitial can be shown now.
    virtual bool IsInterstitialReady() const = 0;
    /// Shows an interstitial; the end comes through OnInterstitialShowCompleted.
    virtual void ShowInterstitial(InterstitialAdSource source) = 0;

    /// Starts loading a rewarded ad.
    virtual void LoadRewarded() = 0;
    /// True when a rewarded ad can be shown now.
    virtual bool IsRewardedReady() const = 0;
    /// Shows a rewarded ad; the end comes through OnRewardedShowCompleted.
    virtual void ShowRewarded(RewardedAdCategory category, RewardedAdSource source,
                              std::string_view origin) = 0;

    /// Called every frame while the manager is initialised. Nothing by default.
    virtual void OnUpdate() {}

    /// A banner load ended: (success, error text).
    engine::Event<bool, const std::string&> OnBannerLoadFinished;
    /// An interstitial load ended: (success, error text).
    engine::Event<bool, const std::string&> OnInterstitialLoadFinished;
    /// An interstitial went full screen.
    engine::Event<> OnInterstitialShowStarted;
    /// An interstitial show ended: (success).
    engine::Event<bool> OnInterstitialShowCompleted;
    /// A rewarded load ended: (success, error text).
    engine::Event<bool, const std::string&> OnRewardedLoadFinished;
    /// A rewarded ad went full screen.
    engine::Event<> OnRewardedShowStarted;
    /// A rewarded show ended: (success, reward earned).
    engine::Event<bool, bool> OnRewardedShowCompleted;

protected:
    /// Raises OnBannerLoadFinished.
    void BannerLoadFinished(bool success, std::string_view error = {});
    /// Raises OnInterstitialLoadFinished.
    void InterstitialLoadFinished(bool success, std::string_view error = {});
    /// Raises OnInterstitialShowStarted.
    void InterstitialShowStarted();
    /// Raises OnInterstitialShowCompleted.
    void InterstitialShowFinished(bool success);
    /// Raises OnRewardedLoadFinished.
    void RewardedLoadFinished(bool success, std::string_view error = {});
    /// Raises OnRewardedShowStarted.
    void RewardedShowStarted();
    /// Raises OnRewardedShowCompleted.
    void RewardedShowFinished(bool success, bool rewardEarned);
};

}  // namespace VornGames::Marketing::Ads
