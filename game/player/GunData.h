#pragma once
// The gun's record for one level: base percents of the three stats, its visual, and the stat
// values mapped into their configured ranges for display.

#include "game/player/GunType.h"

#include <string>

namespace game {

/// Gun data of one level.
struct GunData {
    /// Percent scale of the display values.
    static constexpr float BASE_MAX = 100.0f;

    /// The gun.
    GunType gunType = GunType::None;
    /// The level this data was built for.
    int levelIndex = 0;
    /// Template of this level's visual.
    std::string gunDataVisualPrefab;
    /// Sprite name of that visual's icon.
    std::string gunDataVisualIcon;
    /// Base percents of the three stats.
    float power = 0.0f;
    float rate = 0.0f;
    float range = 0.0f;
    /// GunMinPowerDamage + clamp01(power / 100) × (GunMaxPowerDamage − GunMinPowerDamage).
    float powerDamage = 0.0f;
    /// Shots per second on the same 0–100 scale.
    float rateProjectileCount = 0.0f;
    /// Range in world units on the same 0–100 scale.
    float rangeDistance = 0.0f;

    GunData() = default;
    /// Builds the record and its display values from the live game configuration.
    GunData(GunType type, int level, std::string visualPrefab, std::string visualIcon,
            float powerPercent, float ratePercent, float rangePercent);
};

}  // namespace game
