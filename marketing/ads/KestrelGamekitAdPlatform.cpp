/*
 * Answers each ad request on the spot, inside the call itself: start-up reports success, while an
 * interstitial or rewarded show reports failure, whatever its arguments.
 */
#include "marketing/ads/KestrelGamekitAdPlatform.h"

namespace VornGames::Marketing::Ads {

void KestrelGamekitAdPlatform::OnInitialize() {
    InitializeCompleted(true);
}

void KestrelGamekitAdPlatform::ShowInterstitial(InterstitialAdSource /*source*/) {
    InterstitialShowFinished(false);
}

void KestrelGamekitAdPlatform::ShowRewarded(RewardedAdCategory /*category*/,
                                            RewardedAdSource /*source*/,
                                            std::string_view /*origin*/) {
    RewardedShowFinished(false, false);
}

}  // namespace VornGames::Marketing::Ads
