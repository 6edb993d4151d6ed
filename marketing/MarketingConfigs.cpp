/*
 * Holds the marketing tuning at run time and fills it from outside data. Initialize clones the
 * scene's asset into a process-wide list whose last entry is the live one, and ApplyRemoteConfig
 * then overrides that clone. JSON loading and remote overrides both reach the fields through
 * VisitFields, so a field missing there can be set by neither.
 */
#include "marketing/MarketingConfigs.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigApplier.h"
#include "marketing/SDKLog.h"

#include <vector>

namespace VornGames::Marketing {
namespace {

// Every copy that was ever live. Only the last is Instance; earlier ones are kept because
// managers hold plain pointers to the copy they were initialised with.
std::vector<std::unique_ptr<MarketingConfigs>>& LiveCopies() {
    // The list holds pointers, not objects, so a copy keeps its address when the vector grows.
    static std::vector<std::unique_ptr<MarketingConfigs>> copies;
    return copies;
}

}  // namespace

// The strings are the keys that loaded files and remote values are matched by; renaming one cuts a
// field off from data already using the old name.
void MarketingConfigs::VisitFields(engine::FieldVisitor& v) {
    v.Field("IsAllAdsBlocked", IsAllAdsBlocked);
    v.Field("IsBannerAdsEnabled", IsBannerAdsEnabled);
    v.Field("IsInterstitialAdsEnabled", IsInterstitialAdsEnabled);
    v.Field("InterstitialSafeDuration", InterstitialSafeDuration, engine::kNonNegative);
    v.Field("InterstitialAutoShowAtLevelFinish", InterstitialAutoShowAtLevelFinish);
    v.Field("InterstitialFirstLevelToDisplay", InterstitialFirstLevelToDisplay,
            engine::kNonNegative);
    v.Field("InterstitialLevelFrequency", InterstitialLevelFrequency, engine::kNonNegative);
    v.Field("IsRewardedAdsEnabled", IsRewardedAdsEnabled);
    v.Field("IsRewardedAdsBypassed", IsRewardedAdsBypassed);
    v.Field("BannerDummyFakeLoadDuration", BannerDummyFakeLoadDuration, engine::kNonNegative);
    v.Field("RewardedDummyFakeLoadDuration", RewardedDummyFakeLoadDuration, engine::kNonNegative);
    v.Field("AdPlatformType", AdPlatformType);
    v.Field("EnableRateUsPopup", EnableRateUsPopup);
    v.Field("RateUsPopupRequiredLifetimeLevel", RateUsPopupRequiredLifetimeLevel,
            engine::kNonNegative);
    v.Field("RateUsPopupRequiredSessionLevel", RateUsPopupRequiredSessionLevel,
            engine::kNonNegative);
    // The logger compares numbers, so any value from 8 to 15 prints everything, and 3 prints the
    // same as 2.
    v.Field("MarketingManagerLogLevel", MarketingManagerLogLevel, engine::Between(0, 15));
}

MarketingConfigs* MarketingConfigs::Instance() {
    auto& copies = LiveCopies();
    return copies.empty() ? nullptr : copies.back().get();
}

MarketingConfigs& MarketingConfigs::Initialize(const MarketingConfigs& asset) {
    auto copy = std::make_unique<MarketingConfigs>(asset);
    copy->isRemoteConfigApplied_ = false;  // overrides belong to a copy, not to the asset
    LiveCopies().push_back(std::move(copy));
    return *LiveCopies().back();
}

void MarketingConfigs::ResetInstance() {
    LiveCopies().clear();
}

void MarketingConfigs::ApplyRemoteConfig(const engine::RemoteConfigStore* store) {
    if (!store) {
        Utilities::SDKLog::Warning(
            "MarketingConfigs remote config not applied: no remote configuration store.");
        return;
    }
    engine::RemoteConfigApplier::Apply(*this, *store, /*autoRemoteConfig=*/true);
    isRemoteConfigApplied_ = true;
}

bool MarketingConfigs::LoadFromFile(const std::string& path, MarketingConfigs& configs,
                             std::string* errorOut) {
    // Read into a scratch copy so a bad file cannot leave the asset half overwritten.
    MarketingConfigs loaded = configs;
    std::string error;
    if (!engine::JsonFieldReader::Load(path, loaded, error)) {
        if (errorOut) {
            *errorOut = error;
            return false;
        }
        engine::Log::Error("Marketing configuration not loaded, keeping the current values: {}",
                           error);
        return false;
    }
    // Since the scratch copy began as configs, keys absent from the file and the remote-applied
    // mark come back with their old values.
    configs = loaded;
    return true;
}

}  // namespace VornGames::Marketing
