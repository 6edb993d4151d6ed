#pragma once
// What a rewarded ad pays for (reported to the ad platform).

#include <cstdint>

namespace VornGames::Marketing::Ads {

/// The kind of reward a rewarded ad grants.
enum class RewardedAdCategory : std::int32_t {
    Upgrade = 0,
    Cosmetic = 1,
    Booster = 2,
    Income = 3,
    Gatcha = 4,
    Level = 5,
    Other = 6,
};

}  // namespace VornGames::Marketing::Ads
