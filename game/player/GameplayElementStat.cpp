#include "game/player/GameplayElementStat.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace game {

GameplayElementStat::GameplayElementStat(float basePercent, float minValue, float maxValue,
                                         float minPercent, float maxPercent)
    : basePercent_(basePercent),
      minPercent_(minPercent),
      maxPercent_(maxPercent),
      minValue_(minValue),
      maxValue_(maxValue) {
    if (!(maxPercent > minPercent))
        engine::Log::Error(
            "GameplayElementStat: percent bounds [{}, {}] are empty; the stat stays at {}",
            minPercent, maxPercent, minValue);
    Recompute(basePercent, true);
}

void GameplayElementStat::SetBasePercent(float percent) {
    basePercent_ = percent;
    ResetModifiers(false);
}

void GameplayElementStat::SetUpgradePercent(float percent) {
    upgradePercent_ = percent;
    ResetModifiers(false);
}

void GameplayElementStat::SetMathGatePercent(float gateResultPercent) {
    mathGatePercent_ = gateResultPercent - (basePercent_ + upgradePercent_);
    // The gate's result itself takes effect, not the sum re-added from its parts, so float
    // rounding in the split cannot move the stat away from what the gate showed.
    Recompute(gateResultPercent, false);
}

void GameplayElementStat::ResetModifiers(bool isSilent) {
    Recompute(basePercent_ + upgradePercent_ + mathGatePercent_, isSilent);
}

void GameplayElementStat::Recompute(float percent, bool silent) {
    finalPercent_ =
        std::clamp(percent, std::min(minPercent_, maxPercent_), std::max(minPercent_, maxPercent_));
    const float span = maxPercent_ - minPercent_;
    // Equal bounds would divide by zero; such a stat sits at its lowest value.
    finalPercentNormalized_ =
        span > 0.0f ? std::clamp((finalPercent_ - minPercent_) / span, 0.0f, 1.0f) : 0.0f;
    finalValue_ = minValue_ + (maxValue_ - minValue_) * finalPercentNormalized_;
    if (!silent) OnValueChanged(this);
}

}  // namespace game
