/*
 * Builds one level's gun record. The percents are kept as given, and the display values are
 * computed once in the constructor, so a later configuration change does not reach an existing
 * record.
 */
#include "game/player/GunData.h"

#include "game/flow/GameConfigs.h"

#include <algorithm>

namespace game {
namespace {

// Percents outside 0 to 100 stop at the range's ends. For a range of 2 to 10, 25 gives 2 + 0.25 ×
// 8 = 4.
float Mapped(float percent, float minValue, float maxValue) {
    return minValue + std::clamp(percent / GunData::BASE_MAX, 0.0f, 1.0f) * (maxValue - minValue);
}

}  // namespace

const char* GunTypeName(GunType type) {
    switch (type) {
        case GunType::Main:
            return "Main";
        case GunType::None:
            return "None";
    }
    return "None";
}

GunData::GunData(GunType type, int level, std::string visualPrefab, std::string visualIcon,
                 float powerPercent, float ratePercent, float rangePercent)
    : gunType(type),
      levelIndex(level),
      gunDataVisualPrefab(std::move(visualPrefab)),
      gunDataVisualIcon(std::move(visualIcon)),
      power(powerPercent),
      rate(ratePercent),
      range(rangePercent) {
    // Supplies the ranges when no configuration instance exists yet.
    static const GameConfigs defaults;
    const GameConfigs& c = GameConfigs::Instance() ? *GameConfigs::Instance() : defaults;
    powerDamage = Mapped(power, c.GunMinPowerDamage, c.GunMaxPowerDamage);
    rateProjectileCount = Mapped(rate, c.GunMinRateProjectileCount, c.GunMaxRateProjectileCount);
    rangeDistance = Mapped(range, c.GunMinRangeDistance, c.GunMaxRangeDistance);
}

}  // namespace game
