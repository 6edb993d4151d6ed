/*
 * Decides when banner, interstitial and rewarded ads may show and hands permitted requests to one
 * ad platform chosen from the configuration. OnInitialize copies the ad switches, creates the
 * platform and subscribes to its events before starting it; the manager is Done once the platform
 * is. Update polls readiness into cached flags that the CanShow checks read. An accepted show
 * stores its callback and sets a pending flag; the platform's completion event clears both, runs
 * the callback and then raises the manager's own event. Game time stops when a show starts and
 * runs again at its end, while the cooldown uses real time.
 */
#include "marketing/ads/AdsManager.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "marketing/MarketingConfigs.h"
#include "marketing/MarketingUtilities.h"
#include "marketing/ProcessStatus.h"
#include "marketing/SDKLog.h"
#include "marketing/ads/AdPlatformBase.h"
#include "marketing/ads/DummyAdPlatform.h"
#include "marketing/ads/KestrelGamekitAdPlatform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VornGames::Marketing::Ads {
namespace {

using Utilities::MarketingUtilities;
using Utilities::SDKLog;

const char* B(bool value) {
    return MarketingUtilities::BoolText(value);
}

// Looked up on each call and may be null, so the counters fall back to 0 on reading and to an
// error line on writing.
engine::KeyValueStore* Store() {
    return engine::World::Service<engine::KeyValueStore>();
}

}  // namespace

AdsManager::AdsManager() {
    SetUpdateEventMask(engine::kUseUpdate);
}
AdsManager::~AdsManager() = default;

// Clock of the cooldown; it keeps running while a show holds the time scale at 0.
double AdsManager::RealTime() {
    return engine::Time::Current().realtimeSinceStartup;
}

void AdsManager::SetTimeScale(float value) {
    engine::Time::Current().timeScale = value;
}

void AdsManager::Awake() {
    if (engine::Image* background = bannerBackground.Get())
        background->gameObject()->SetActive(false);
}

// Matches the name exactly. An unknown name logs an error and gets the dummy platform, so the
// result is never null.
std::unique_ptr<AdPlatformBase> AdsManager::CreatePlatform(std::string_view name) {
    if (name == kKestrelGamekitPlatform) return std::make_unique<KestrelGamekitAdPlatform>();
    if (name != kDummyPlatform)
        SDKLog::Error("Unknown ad platform \"{0}\" (expected \"{1}\" or \"{2}\"); using {1}.", name,
                      kDummyPlatform, kKestrelGamekitPlatform);
    return std::make_unique<DummyAdPlatform>();
}

void AdsManager::OnInitialize() {
    SDKLog::Info("AdsManager initialize started.");
    const Marketing::MarketingConfigs* configs = MarketingConfigs();
    // Without configs the switches keep the values they already have, and the dummy platform is
    // chosen below.
    if (configs) {
        isAllAdsBlocked_ = configs->IsAllAdsBlocked;
        isBannerAdsEnabled_ = configs->IsBannerAdsEnabled;
        isInterstitialAdsEnabled_ = configs->IsInterstitialAdsEnabled;
        isRewardedAdsEnabled_ = configs->IsRewardedAdsEnabled;
        isRewardedAdsBypassed_ = configs->IsRewardedAdsBypassed;
    }
    // On a repeated initialisation the old subscriptions go before the platform whose events they
    // belong to is replaced.
    platformSubscriptions_.Clear();
    adPlatform_ = CreatePlatform(configs ? std::string_view(configs->AdPlatformType)
                                         : std::string_view(kDummyPlatform));
    // Only the dummy platform takes the two scene panels, and it has them before Initialize starts
    // it.
    if (auto* dummy = dynamic_cast<DummyAdPlatform*>(adPlatform_.get()))
        dummy->Prepare(interstitialDummyPanel.Get(), rewardedDummyPanel.Get());

    AdPlatformBase& p = *adPlatform_;
    // All handlers are attached before Initialize, because that call raises Working at once and a
    // platform may even finish inside it; a later subscription would miss those events.
    platformSubscriptions_.Add(
        p.OnInitializeStatusChanged.Subscribe([this](ProcessStatus s, const std::string& e) {
            Platform_OnInitializeStatusChanged(s, e);
        }));
    platformSubscriptions_.Add(p.OnBannerLoadFinished.Subscribe(
        [this](bool ok, const std::string& e) { Platform_OnBannerLoadFinished(ok, e); }));
    platformSubscriptions_.Add(p.OnInterstitialLoadFinished.Subscribe(
        [this](bool ok, const std::string& e) { Platform_OnInterstitialLoadFinished(ok, e); }));
    platformSubscriptions_.Add(
        p.OnInterstitialShowStarted.Subscribe([this] { Platform_OnInterstitialShowStarted(); }));
    platformSubscriptions_.Add(p.OnInterstitialShowCompleted.Subscribe(
        [this](bool ok) { Platform_OnInterstitialShowCompleted(ok); }));
    platformSubscriptions_.Add(p.OnRewardedLoadFinished.Subscribe(
        [this](bool ok, const std::string& e) { Platform_OnRewardedLoadFinished(ok, e); }));
    platformSubscriptions_.Add(
        p.OnRewardedShowStarted.Subscribe([this] { Platform_OnRewardedShowStarted(); }));
    platformSubscriptions_.Add(p.OnRewardedShowCompleted.Subscribe(
        [this](bool ok, bool earned) { Platform_OnRewardedShowCompleted(ok, earned); }));
    p.Initialize(configs);
}

// Follows the platform's status. Done asks for a banner, unless ads are blocked or banners are
// switched off, and then completes the manager's own start-up. Interstitial and rewarded loads are
// not requested here.
void AdsManager::Platform_OnInitializeStatusChanged(ProcessStatus status,
                                                    const std::string& /*error*/) {
    SDKLog::Info("AdsManager initialize status changed as {0}.", ProcessStatusName(status));
    if (status != ProcessStatus::Done) return;  // a failed platform leaves the manager Working
    if (!isForcedAdsBlocked_ && !isAllAdsBlocked_ && isBannerAdsEnabled_) adPlatform_->LoadBanner();
    InitializeCompleted(true);
}

// Polls the platform after start-up and turns changes of readiness into events. Each cached flag
// is set before its event, so a listener that calls a CanShow method sees the new state. With a
// cached false, polls of true, true, false raise two events, on the first and the third.
void AdsManager::Update() {
    if (!IsInitialized() || !adPlatform_) return;
    adPlatform_->OnUpdate();
    if (!adPlatform_) return;  // a platform event may have torn the manager down
    const bool interstitialReady = adPlatform_->IsInterstitialReady();
    if (interstitialReady != isInterstitialAdsReady_) {
        isInterstitialAdsReady_ = interstitialReady;
        OnInterstitialReadyStateChanged(interstitialReady);
        SDKLog::Info("Interstitial ready state changed as {0}.", B(interstitialReady));
    }
    const bool rewardedReady = adPlatform_->IsRewardedReady();
    if (rewardedReady != isRewardedAdsReady_) {
        isRewardedAdsReady_ = rewardedReady;
        OnRewardedReadyStateChanged(rewardedReady);
        SDKLog::Info("Rewarded ready state changed as {0}.", B(rewardedReady));
    }
}

bool AdsManager::IsInterstitialAutoHandled() const {
    return adPlatform_ && adPlatform_->IsInterstitialAutoHandled();
}

// One cooldown covers both full-screen formats, counted from whichever ended last, so a rewarded
// ad also delays the next interstitial. With 30 seconds, an interstitial ended at 100 and a
// rewarded ad at 110, the next interstitial may start from 140 on.
bool AdsManager::IsInterstitialCooldownSafe() const {
    const float safe = MarketingConfigs() ? MarketingConfigs()->InterstitialSafeDuration : 30.0f;
    const double last =
        std::max(_interstitialLastShowCompletedTime, _rewardedLastShowCompletedTime);
    return safe <= RealTime() - last;
}

bool AdsManager::CanShowBannerAd() const {
    return IsInitialized() && !isAllAdsBlocked_ && !isForcedAdsBlocked_ && isBannerAdsEnabled_ &&
           isBannerAdsReady_;
}

// Reads the readiness cached by Update instead of asking the platform, so the answer is as old as
// the last poll. A pending show rules out a second one.
bool AdsManager::CanShowInterstitialAd() const {
    return IsInitialized() && !isAllAdsBlocked_ && !isForcedAdsBlocked_ &&
           isInterstitialAdsEnabled_ && isInterstitialAdsReady_ && IsInterstitialCooldownSafe() &&
           !interstitialPending_;
}

// Unlike the banner and interstitial checks, this one ignores the forced block and the cooldown,
// so rewarded ads stay available after SetForcedAdsBlocked.
bool AdsManager::CanShowRewardedAd() const {
    return IsInitialized() && !isAllAdsBlocked_ && isRewardedAdsEnabled_ && isRewardedAdsReady_ &&
           !rewardedPending_;
}

int AdsManager::TotalWatchedInterstitialCount() const {
    const engine::KeyValueStore* store = Store();
    return store ? store->GetInt(TotalWatchedInterstitialCountKey, 0) : 0;
}

// A failed write is logged and not reported to the caller, so the show that led to it still
// completes with its callback and event.
void AdsManager::SetTotalWatchedInterstitialCount(int value) {
    engine::KeyValueStore* store = Store();
    if (!store || !store->SetInt(TotalWatchedInterstitialCountKey, value))
        SDKLog::Error("{0} could not be stored.", TotalWatchedInterstitialCountKey);
}

int AdsManager::TotalWatchedRewardedCount() const {
    const engine::KeyValueStore* store = Store();
    return store ? store->GetInt(TotalWatchedRewardedCountKey, 0) : 0;
}

void AdsManager::SetTotalWatchedRewardedCount(int value) {
    engine::KeyValueStore* store = Store();
    if (!store || !store->SetInt(TotalWatchedRewardedCountKey, value))
        SDKLog::Error("{0} could not be stored.", TotalWatchedRewardedCountKey);
}

// Banner ---------------------------------------------------------------------------------------

void AdsManager::Platform_OnBannerLoadFinished(bool success, const std::string& error) {
    if (success) {
        SDKLog::Info("Banner load finished.");
        // Must be set before SetBannerVisibility, whose CanShowBannerAd check requires it.
        isBannerAdsReady_ = true;
        // A block may have been set while the load was running, so the switches are read again;
        // false sends a hide instead of a show.
        SetBannerVisibility(IsInitialized() && !isAllAdsBlocked_ && !isForcedAdsBlocked_ &&
                            isBannerAdsEnabled_);
    } else {
        SDKLog::Warning("Banner load failed : {0}", error);
    }
    OnBannerLoadFinished(success, error);
}

// A show must pass CanShowBannerAd, or it returns early and leaves the background as it was. A
// hide skips that check, and even a rejected hide goes on to switch the background off.
void AdsManager::SetBannerVisibility(bool isVisible) {
    if (isVisible) {
        if (!CanShowBannerAd()) {
            SDKLog::Info(
                "Banner show request rejected. (IsInitialized:{0}, IsAllAdsBlocked:{1}, "
                "IsForcedAdsBlocked:{2}, IsBannerAdsEnabled:{3}, IsBannerAdsReady:{4})",
                B(IsInitialized()), B(isAllAdsBlocked_), B(isForcedAdsBlocked_),
                B(isBannerAdsEnabled_), B(isBannerAdsReady_));
            return;
        }
        SDKLog::Info("Banner show request will be sent to ad platform.");
        adPlatform_->ShowBanner();
    } else if (!IsInitialized() || !adPlatform_) {
        SDKLog::Info("Banner hide request rejected. AdsManager not initialized yet.");
    } else {
        SDKLog::Info("Banner hide request will be sent to ad platform.");
        adPlatform_->HideBanner();
    }
    SetBannerBackground(isVisible);
}

void AdsManager::SetBannerBackground(bool isVisible) {
    // The background is active only when the banner may show and the platform does not draw that
    // area itself.
    const bool active = isVisible && adPlatform_ && !adPlatform_->IsBannerBackgroundAutoHandled() &&
                        CanShowBannerAd();
    if (engine::Image* background = bannerBackground.Get()) {
        background->gameObject()->SetActive(active);
        if (active) {
            // Only the height changes, to cover the banner and the bottom inset; the width is
            // kept.
            engine::RectTransform* rect = engine::RectTransform::Of(background->gameObject());
            rect->SetSizeDelta({rect->sizeDelta().x, BannerSafeHeight()});
        }
    }
    SDKLog::Info("Banner background visibility set as {0}", B(active));
}

// Height in canvas units: the banner's, given in density-independent pixels, plus the bottom
// inset, given in screen pixels, each converted on its own. A missing platform or input service
// contributes 0.
float AdsManager::BannerSafeHeight() const {
    const auto* input = engine::World::Service<engine::Input>();
    const float bottomInset = input ? input->SafeArea().y : 0.0f;
    const float height = adPlatform_ ? adPlatform_->GetBannerHeight() : 0.0f;
    return DpToCanvasPixel(height) + ScreenPixelToCanvasPixel(bottomInset);
}

float AdsManager::DpToCanvasPixel(float dp) const {
    const auto* input = engine::World::Service<engine::Input>();
    const float dpi = input ? input->Dpi() : DpReferenceDpiValue;
    // Rounded up, so a partial pixel still counts. At 2.5 times the reference density, 50.2 dp is
    // 125.5 and becomes 126 screen pixels before canvas scaling.
    return ScreenPixelToCanvasPixel(std::ceil(dp * dpi / DpReferenceDpiValue));
}

float AdsManager::ScreenPixelToCanvasPixel(float px) const {
    const engine::Canvas* c = canvas.Get();
    const glm::vec2 screen = engine::Canvas::ScreenSize();
    // Without a canvas or a screen height there is no ratio to apply, and dividing by 0 is
    // avoided; the value comes back unscaled.
    if (!c || screen.y <= 0.0f) return px;
    const float canvasHeight = engine::RectTransform::Of(c->gameObject())->rect().height;
    // With a canvas 1920 high on a screen 2400 high, 100 screen pixels become 80 canvas units.
    return canvasHeight / screen.y * px;
}

void AdsManager::SetForcedAdsBlocked() {
    // Set before the hide, so a banner load that ends later is hidden by its handler instead of
    // shown.
    isForcedAdsBlocked_ = true;
    SetBannerVisibility(false);
    if (adPlatform_) adPlatform_->DestroyBanner();
    SDKLog::Info("Forced ads are blocked.");
}

// Interstitial ---------------------------------------------------------------------------------

void AdsManager::ShowInterstitial(InterstitialAdSource source, std::function<void()> onComplete) {
    // Tested apart from CanShowInterstitialAd, which would refuse as well, so that the log gives
    // this reason.
    if (interstitialPending_) {
        // The first request's callback stays in place; this one is answered at once.
        SDKLog::Info(
            "Interstitial show request rejected: another interstitial show is in progress.");
        if (onComplete) onComplete();
        return;
    }
    if (!CanShowInterstitialAd()) {
        SDKLog::Info(
            "Interstitial show request rejected. (IsInitialized:{0}, IsAllAdsBlocked:{1}, "
            "IsForcedAdsBlocked:{2}, IsInterstitialAdsEnabled:{3}, IsInterstitialAdsReady:{4}, "
            "IsInterstitialCooldownSafe:{5})",
            B(IsInitialized()), B(isAllAdsBlocked_), B(isForcedAdsBlocked_),
            B(isInterstitialAdsEnabled_), B(isInterstitialAdsReady_),
            B(IsInterstitialCooldownSafe()));
        // A refused request still runs its callback, before ShowInterstitial returns, so a caller
        // can continue from it whether or not an ad appeared.
        if (onComplete) onComplete();
        return;
    }
    // The request and its flag are in place before the platform is called, since it may report the
    // end from inside ShowInterstitial, and an end with no pending flag is ignored.
    _lastShowInterstitialData = ShowInterstitialData{source, std::move(onComplete)};
    interstitialPending_ = true;
    SDKLog::Info("Interstitial show request will be sent to ad platform.");
    adPlatform_->ShowInterstitial(source);
}

void AdsManager::Platform_OnInterstitialShowStarted() {
    SDKLog::Info("Interstitial show started.");
    // Game time stops when the ad appears, not when it is requested.
    SetTimeScale(0.0f);
    OnInterstitialShowStarted();
}

void AdsManager::Platform_OnInterstitialShowCompleted(bool success) {
    // Stops a second completion of the same show from being counted or restarting the cooldown.
    if (!interstitialPending_) {
        SDKLog::Warning("Interstitial show completed with no request pending; ignored.");
        return;
    }
    SDKLog::Info("Interstitial show completed with result {0}.", B(success));
    // Also done for a failed show, so game time does not stay stopped. It sets 1, not the value
    // from before the ad.
    SetTimeScale(1.0f);
    // A failed show restarts the cooldown too, though the next line counts successful ones only.
    _interstitialLastShowCompletedTime = RealTime();
    if (success) SetTotalWatchedInterstitialCount(TotalWatchedInterstitialCount() + 1);
    // Taken out before it runs, so it runs once and may itself ask for the next ad.
    interstitialPending_ = false;
    std::function<void()> callback = std::move(_lastShowInterstitialData.completeCallback);
    _lastShowInterstitialData.completeCallback = nullptr;
    if (callback) callback();
    // Raised after the callback, so a new request made by the callback may already be pending when
    // listeners hear of this end.
    OnInterstitialShowCompleted(success);
}

void AdsManager::Platform_OnInterstitialLoadFinished(bool success, const std::string& error) {
    SDKLog::Info("Interstitial load finished.");
    // Readiness is not touched here; Update picks it up from the platform on its next poll.
    OnInterstitialLoadFinished(success, error);
}

// Rewarded -------------------------------------------------------------------------------------

void AdsManager::ShowRewarded(RewardedAdCategory category, RewardedAdSource source,
                              std::string_view origin,
                              std::function<void(bool rewardEarned)> onComplete) {
    if (rewardedPending_) {
        SDKLog::Info(
            "Rewarded show request rejected: another rewarded show is in progress. (Origin:{0})",
            origin);
        // The running request keeps its own callback; this one is answered at once with no reward.
        if (onComplete) onComplete(false);
        return;
    }
    // The conditions of CanShowRewardedAd, apart from the pending flag handled above. They apply
    // to bypassed ads too, so a bypass still needs a ready ad.
    if (!IsInitialized() || isAllAdsBlocked_ || !isRewardedAdsEnabled_ || !isRewardedAdsReady_) {
        SDKLog::Info(
            "Rewarded show request rejected. (IsInitialized:{0}, IsAllAdsBlocked:{1}, "
            "IsRewardedAdsEnabled:{2}, IsRewardedAdsReady:{3})",
            B(IsInitialized()), B(isAllAdsBlocked_), B(isRewardedAdsEnabled_),
            B(isRewardedAdsReady_));
        if (onComplete) onComplete(false);
        return;
    }
    // The origin is copied into a string, because the caller's view may end before the ad does.
    _lastShowRewardedData =
        ShowRewardedData{category, source, std::string(origin), std::move(onComplete)};
    rewardedPending_ = true;
    // A bypass completes at once as a success with a reward: the callback runs before ShowRewarded
    // returns, the watched count rises and the cooldown restarts, but no start event is raised.
    if (isRewardedAdsBypassed_) {
        SDKLog::Info("Rewarded show request will be bypassed.");
        Platform_OnRewardedShowCompleted(true, true);
        return;
    }
    SDKLog::Info("Rewarded show request will be sent to ad platform.");
    adPlatform_->ShowRewarded(category, source, _lastShowRewardedData.origin);
}

void AdsManager::Platform_OnRewardedShowStarted() {
    SDKLog::Info("Rewarded show started.");
    SetTimeScale(0.0f);
    OnRewardedShowStarted(_lastShowRewardedData.origin);
}

void AdsManager::Platform_OnRewardedShowCompleted(bool success, bool rewardEarned) {
    if (!rewardedPending_) {
        SDKLog::Warning("Rewarded show completed with no request pending; ignored.");
        return;
    }
    SDKLog::Info("Rewarded show completed with result {0} and reward earn status {1}.", B(success),
                 B(rewardEarned));
    SetTimeScale(1.0f);
    _rewardedLastShowCompletedTime = RealTime();
    // Counts a successful show even when no reward was earned; the callback below receives only
    // the reward result.
    if (success) SetTotalWatchedRewardedCount(TotalWatchedRewardedCount() + 1);
    rewardedPending_ = false;
    std::function<void(bool)> callback = std::move(_lastShowRewardedData.completeCallback);
    _lastShowRewardedData.completeCallback = nullptr;
    // Copied before the callback, which may request another ad and overwrite the stored data; the
    // event must still carry the origin of the show that ended.
    const std::string origin = _lastShowRewardedData.origin;
    if (callback) callback(rewardEarned);
    OnRewardedShowCompleted(success, rewardEarned, origin);
}

void AdsManager::Platform_OnRewardedLoadFinished(bool success, const std::string& error) {
    SDKLog::Info("Rewarded load finished.");
    OnRewardedLoadFinished(success, error);
}

void AdsManager::OnDestroy() {
    // Subscriptions go first, so nothing the platform reports while it is destroyed reaches this
    // manager. The manager's own listeners are dropped next, and the base class finishes last.
    platformSubscriptions_.Clear();
    adPlatform_.reset();
    OnBannerLoadFinished.Clear();
    OnInterstitialLoadFinished.Clear();
    OnInterstitialShowStarted.Clear();
    OnInterstitialShowCompleted.Clear();
    OnInterstitialReadyStateChanged.Clear();
    OnRewardedLoadFinished.Clear();
    OnRewardedShowStarted.Clear();
    OnRewardedShowCompleted.Clear();
    OnRewardedReadyStateChanged.Clear();
    ManagerBase::OnDestroy();
}

}  // namespace VornGames::Marketing::Ads
