#pragma once
// Tuning of the marketing library: which ads may show and when, the dummy ad timings, the
// store-review gates and the logger's verbosity.

#include <memory>
#include <string>

namespace engine {
class FieldVisitor;
class RemoteConfigStore;
}  // namespace engine

namespace VornGames::Marketing {

/// The marketing tuning asset. The scene's asset is never changed at run time: start-up makes a
/// live copy (Initialize), applies remote overrides to it once, and every manager reads that
/// copy through Instance(). The live copy stays for the rest of the process.
class MarketingConfigs {
public:
    /// No ad of any kind may show.
    bool IsAllAdsBlocked = false;
    /// Banners are allowed.
    bool IsBannerAdsEnabled = true;
    /// Interstitials are allowed.
    bool IsInterstitialAdsEnabled = true;
    /// Least real time between the end of the last interstitial or rewarded ad and the next
    /// interstitial, seconds.
    float InterstitialSafeDuration = 30.0f;
    /// The library itself requests an interstitial when a level is unloaded.
    bool InterstitialAutoShowAtLevelFinish = false;
    /// Lowest readable (1-based) level index at which the automatic interstitial may show.
    int InterstitialFirstLevelToDisplay = 2;
    /// The automatic interstitial shows on every n-th level of the session (0: never).
    int InterstitialLevelFrequency = 1;
    /// Rewarded ads are allowed.
    bool IsRewardedAdsEnabled = true;
    /// A rewarded request succeeds at once without showing anything.
    bool IsRewardedAdsBypassed = false;
    /// Fake banner load time of the dummy ad platform, seconds of game time.
    float BannerDummyFakeLoadDuration = 3.0f;
    /// Time after the last dummy rewarded show before the next dummy rewarded ad is ready,
    /// seconds of game time.
    float RewardedDummyFakeLoadDuration = 4.0f;
    /// The ad platform the ads manager makes: "Dummy" (placeholder ads on screen) or
    /// "KestrelGamekit" (the publisher SDK, which has no rewarded ads of its own).
    std::string AdPlatformType = "Dummy";
    /// The store-review prompt may be requested.
    bool EnableRateUsPopup = true;
    /// Lowest readable (lifetime) level index for the store-review prompt.
    int RateUsPopupRequiredLifetimeLevel = 5;
    /// Lowest session level for the store-review prompt.
    int RateUsPopupRequiredSessionLevel = 2;
    /// Threshold handed to the marketing logger at start-up (a LogLevel value: 1 errors,
    /// 2 warnings, 4 info, 8 debug).
    int MarketingManagerLogLevel = 1;

    /// True once remote overrides were applied to this copy.
    bool IsRemoteConfigApplied() const { return isRemoteConfigApplied_; }

    /// Describes the tuning fields (JSON loading, remote overrides, debug console).
    void VisitFields(engine::FieldVisitor& visitor);

    /// The live copy, or nullptr before the first Initialize.
    static MarketingConfigs* Instance();
    /// Makes a copy of `asset`, owned by the library for the rest of the process, the live one
    /// and returns it. A copy that was live before stays allocated, so a manager still holding
    /// it keeps reading valid (if old) values.
    static MarketingConfigs& Initialize(const MarketingConfigs& asset);
    /// Forgets every live copy; nothing may still hold one (tests, full resets).
    static void ResetInstance();

    /// Applies the remote values of `store` to every tuning field under its own name (auto mode,
    /// no prefix) and marks the copy as applied. Without a store nothing is applied, the copy
    /// stays unmarked and a warning says so.
    void ApplyRemoteConfig(const engine::RemoteConfigStore* store);

    /// Loads the asset from a JSON file into `configs` (missing keys keep their current values).
    /// On failure logs an error naming the file and the JSON path (or, when
    /// `error` is given, puts that one line there instead of logging it), leaves `configs` unchanged
    /// and returns false.
    static bool LoadFromFile(const std::string& path, MarketingConfigs& configs,
                             std::string* error = nullptr);

private:
    bool isRemoteConfigApplied_ = false;
};

}  // namespace VornGames::Marketing
