#pragma once
// Where an interstitial ad was asked for (reported to the ad platform).

#include <cstdint>

namespace VornGames::Marketing::Ads {

/// The moment of the game an interstitial request comes from.
enum class InterstitialAdSource : std::int32_t {
    InLevel = 0,
    LevelComplete = 1,
    LevelFail = 2,
    Restart = 3,
    InMeta = 4,
    InSideLoop = 5,
    Other = 6,
};

}  // namespace VornGames::Marketing::Ads
