#pragma once
// Which part of the game offers a rewarded ad (reported to the ad platform).

#include <cstdint>

namespace VornGames::Marketing::Ads {

/// The screen or mode a rewarded request comes from.
enum class RewardedAdSource : std::int32_t {
    NormalLevel = 0,
    Shop = 1,
    SpecialLevel = 2,
    Meta = 3,
    IapStore = 4,
    LiveEvent = 5,
    Other = 6,
};

}  // namespace VornGames::Marketing::Ads
