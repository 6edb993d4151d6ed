/*
 * Gives ad platforms their reporting helpers, each of which raises the matching public event
 * directly, keeping no state and applying no rule. The load helpers build a std::string from the
 * error view, because listeners take the text as a string reference.
 */
#include "marketing/ads/AdPlatformBase.h"

namespace VornGames::Marketing::Ads {

void AdPlatformBase::BannerLoadFinished(bool success, std::string_view error) {
    OnBannerLoadFinished(success, std::string(error));
}

void AdPlatformBase::InterstitialLoadFinished(bool success, std::string_view error) {
    OnInterstitialLoadFinished(success, std::string(error));
}

void AdPlatformBase::InterstitialShowStarted() {
    OnInterstitialShowStarted();
}

void AdPlatformBase::InterstitialShowFinished(bool success) {
    OnInterstitialShowCompleted(success);
}

void AdPlatformBase::RewardedLoadFinished(bool success, std::string_view error) {
    OnRewardedLoadFinished(success, std::string(error));
}

void AdPlatformBase::RewardedShowStarted() {
    OnRewardedShowStarted();
}

void AdPlatformBase::RewardedShowFinished(bool success, bool rewardEarned) {
    OnRewardedShowCompleted(success, rewardEarned);
}

}  // namespace VornGames::Marketing::Ads
