#pragma once
// The ad platform that needs no SDK: placeholder panels stand in for interstitials and rewarded
// ads, and a banner "loads" after a fake delay. Its times are game time (scaled time since
// start, stopped while the time scale is 0).

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "marketing/ads/AdPlatformBase.h"

namespace VornGames::Marketing::Ads {

class InterstitialDummyPanel;
class RewardedDummyPanel;

/// Dummy platform: ready interstitials, a rewarded ad ready RewardedDummyFakeLoadDuration
/// seconds after start and after each rewarded show began, a banner load reported once.
class DummyAdPlatform final : public AdPlatformBase {
public:
    /// Keeps both panels, initialises them and follows their shows and closes. Call before
    /// Initialize.
    void Prepare(InterstitialDummyPanel* interstitialDummyPanel,
                 RewardedDummyPanel* rewardedDummyPanel);

    /// True: the dummy banner has no background of its own to handle.
    bool IsBannerBackgroundAutoHandled() const override { return true; }
    /// False: interstitials are asked for by the library.
    bool IsInterstitialAutoHandled() const override { return false; }
    /// Notes the request time; the load is reported BannerDummyFakeLoadDuration later.
    void LoadBanner() override;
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
    /// True unless an interstitial show is under way or there is no panel.
    bool IsInterstitialReady() const override;
    /// Shows the interstitial panel.
    void ShowInterstitial(InterstitialAdSource source) override;
    /// Nothing.
    void LoadRewarded() override {}
    /// True once RewardedDummyFakeLoadDuration seconds of game time passed since start or the
    /// last rewarded show began, and no rewarded show is under way (from the request until its
    /// panel closes).
    bool IsRewardedReady() const override;
    /// Asks the rewarded panel to come up.
    void ShowRewarded(RewardedAdCategory category, RewardedAdSource source,
                      std::string_view origin) override;
    /// Reports the fake banner load once its time has come.
    void OnUpdate() override;

    /// True from a rewarded request until its panel closes.
    bool IsRewardedShowInProgress() const { return rewardedInProgress_; }

protected:
    /// Starts the rewarded load clock and completes at once with success.
    void OnInitialize() override;

private:
    static double GameTime();
    void InterstitialPanel_OnShown();
    void InterstitialPanel_OnClosed();
    void RewardedPanel_OnShown();
    void RewardedPanel_OnClosed(bool rewardEarned);

    engine::Ref<Ads::InterstitialDummyPanel> interstitialDummyPanel_;
    engine::Ref<Ads::RewardedDummyPanel> rewardedDummyPanel_;
    double _bannerDummyLastLoadRequestTime = -1.0;
    bool _bannerDummyLoadCompleteEventSent = false;
    double _rewardedDummyLastShowStartTime = 0.0;
    bool interstitialInProgress_ = false;
    bool rewardedInProgress_ = false;
    engine::SubscriptionBag panelSubscriptions_;
};

}  // namespace VornGames::Marketing::Ads
