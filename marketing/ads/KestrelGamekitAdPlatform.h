#pragma once
// The ad platform of the publisher SDK. The SDK runs its own banners and interstitials, so this
// platform makes no ad calls: it never has an ad of its own ready, and a show it is asked for
// ends at once without success.

#include "marketing/ads/AdPlatformBase.h"

namespace VornGames::Marketing::Ads {

/// Publisher-SDK platform: banners and interstitials handled by the SDK, no rewarded ads.
class KestrelGamekitAdPlatform final : public AdPlatformBase {
public:
    /// True: the SDK draws behind its banner.
    bool IsBannerBackgroundAutoHandled() const override { return true; }
    /// True: the SDK shows its interstitials itself.
    bool IsInterstitialAutoHandled() const override { return true; }
    /// Nothing.
    void LoadBanner() override {}
    /// Nothing.
    void DestroyBanner() override {}
    /// Nothing.
    void ShowBanner() override {}
    /// Nothing.
    void HideBanner() override {}
    /// 50 dp.
    float GetBannerHeight() const override { return 50.0f; }
    /// Nothing.
    void LoadInterstitial() override {}
    /// Never ready.
    bool IsInterstitialReady() const override { return false; }
    /// Ends at once without success.
    void ShowInterstitial(InterstitialAdSource source) override;
    /// Nothing.
    void LoadRewarded() override {}
    /// Never ready.
    bool IsRewardedReady() const override { return false; }
    /// Ends at once without success or reward.
    void ShowRewarded(RewardedAdCategory category, RewardedAdSource source,
                      std::string_view origin) override;

protected:
    /// Completes at once with success.
    void OnInitialize() override;
};

}  // namespace VornGames::Marketing::Ads
