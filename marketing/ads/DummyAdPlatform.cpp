/*
 * Imitates an ad network by timing its loads on the game clock and turning panel events into the
 * reports of the platform base class. A show request raises an in-progress flag and brings up the
 * panel; the panel's shown event becomes the start report, and its closed event clears the flag
 * and becomes the finish report. Readiness is worked out from the flags, the panels and the clock
 * whenever it is asked for.
 */
#include "marketing/ads/DummyAdPlatform.h"

#include "engine/time/Time.h"
#include "marketing/MarketingConfigs.h"
#include "marketing/SDKLog.h"
#include "marketing/ads/InterstitialDummyPanel.h"
#include "marketing/ads/RewardedDummyPanel.h"

namespace VornGames::Marketing::Ads {
namespace {

using Utilities::SDKLog;

}  // namespace

double DummyAdPlatform::GameTime() {
    return engine::Time::Current().time;
}

void DummyAdPlatform::Prepare(InterstitialDummyPanel* interstitialDummyPanel,
                              RewardedDummyPanel* rewardedDummyPanel) {
    // Old subscriptions go first, so a repeated call neither doubles the reports nor keeps
    // following a replaced panel.
    panelSubscriptions_.Clear();
    interstitialDummyPanel_ = interstitialDummyPanel;
    rewardedDummyPanel_ = rewardedDummyPanel;
    if (interstitialDummyPanel) {
        interstitialDummyPanel->Initialize();
        panelSubscriptions_.Add(
            interstitialDummyPanel->OnShown.Subscribe([this] { InterstitialPanel_OnShown(); }));
        panelSubscriptions_.Add(
            interstitialDummyPanel->OnClosed.Subscribe([this] { InterstitialPanel_OnClosed(); }));
    }
    if (rewardedDummyPanel) {
        rewardedDummyPanel->Initialize();
        panelSubscriptions_.Add(
            rewardedDummyPanel->OnShown.Subscribe([this] { RewardedPanel_OnShown(); }));
        panelSubscriptions_.Add(rewardedDummyPanel->OnClosed.Subscribe(
            [this](bool rewardEarned) { RewardedPanel_OnClosed(rewardEarned); }));
    }
}

void DummyAdPlatform::OnInitialize() {
    _rewardedDummyLastShowStartTime = GameTime();
    _bannerDummyLoadCompleteEventSent = false;
    InitializeCompleted(true);
}

void DummyAdPlatform::OnUpdate() {
    if (_bannerDummyLoadCompleteEventSent || !MarketingConfigs()) return;
    // The delay counts from the latest request: with a delay of 3, requests at 2 and 4 give one
    // report at 7.
    if (GameTime() - _bannerDummyLastLoadRequestTime <
        MarketingConfigs()->BannerDummyFakeLoadDuration)
        return;
    // Set before the report, so the flag already holds when listeners run.
    _bannerDummyLoadCompleteEventSent = true;
    BannerLoadFinished(true);
}

void DummyAdPlatform::LoadBanner() {
    _bannerDummyLastLoadRequestTime = GameTime();
}

bool DummyAdPlatform::IsInterstitialReady() const {
    return interstitialDummyPanel_.Get() && !interstitialInProgress_;
}

void DummyAdPlatform::ShowInterstitial(InterstitialAdSource /*source*/) {
    InterstitialDummyPanel* panel = interstitialDummyPanel_.Get();
    if (!panel) {
        SDKLog::Warning("DummyAdPlatform has no interstitial panel; the show ends at once.");
        // The failed end is still reported, so that whoever waits for this show gets an answer.
        InterstitialShowFinished(false);
        return;
    }
    // Must precede ShowPanel, which raises OnShown before it returns; a listener asking for
    // readiness then already gets false.
    interstitialInProgress_ = true;
    panel->ShowPanel();
}

bool DummyAdPlatform::IsRewardedReady() const {
    if (rewardedInProgress_ || !rewardedDummyPanel_.Get() || !MarketingConfigs()) return false;
    // With a load time of 5, a show that began at 20 makes the next ad ready at 25. Game time
    // stands still at time scale 0, so a frozen game does not shorten the wait.
    return GameTime() - _rewardedDummyLastShowStartTime >=
           MarketingConfigs()->RewardedDummyFakeLoadDuration;
}

void DummyAdPlatform::ShowRewarded(RewardedAdCategory /*category*/, RewardedAdSource /*source*/,
                                   std::string_view /*origin*/) {
    RewardedDummyPanel* panel = rewardedDummyPanel_.Get();
    if (!panel) {
        SDKLog::Warning("DummyAdPlatform has no rewarded panel; the show ends at once.");
        RewardedShowFinished(false, false);
        return;
    }
    // Not ready again until this show is over, so a second request cannot reach the panel
    // while the first one is still waiting for it.
    rewardedInProgress_ = true;
    panel->ShowPanel();
}

void DummyAdPlatform::InterstitialPanel_OnShown() {
    InterstitialShowStarted();
}

void DummyAdPlatform::InterstitialPanel_OnClosed() {
    // Cleared before the report, so a listener can already ask for the next interstitial.
    interstitialInProgress_ = false;
    InterstitialShowFinished(true);
}

void DummyAdPlatform::RewardedPanel_OnShown() {
    _rewardedDummyLastShowStartTime = GameTime();
    RewardedShowStarted();
}

void DummyAdPlatform::RewardedPanel_OnClosed(bool rewardEarned) {
    rewardedInProgress_ = false;
    // Closing without the reward still counts as a successful show; the second value alone tells
    // whether it was earned.
    RewardedShowFinished(true, rewardEarned);
}

}  // namespace VornGames::Marketing::Ads
