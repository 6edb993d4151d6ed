#pragma once
// One gun stat (Power, Rate or Range) as a percent made of three parts, clamped and mapped
// linearly onto a value range.

#include "engine/core/Event.h"

namespace game {

/// A gun stat. The percent is BasePercent (gun data of the current year) + UpgradePercent
/// (upgrade items) + MathGatePercent (gates walked through), clamped to [MinPercent, MaxPercent].
///
/// A gate's result is a whole new percent (the gate's operation applied to FinalPercent). Only
/// what the gate added over base + upgrade is kept as the gate part, so a later year or upgrade
/// change moves the stat by exactly its own difference instead of counting base and upgrade a
/// second time inside the stored gate result.
class GameplayElementStat {
public:
    /// Bounds are fixed here; the upgrade and gate parts start at 0. Computes the final values
    /// from basePercent without raising OnValueChanged.
    GameplayElementStat(float basePercent, float minValue, float maxValue, float minPercent,
                        float maxPercent);
    GameplayElementStat(const GameplayElementStat&) = delete;
    GameplayElementStat& operator=(const GameplayElementStat&) = delete;

    /// Base part, percent.
    float BasePercent() const { return basePercent_; }
    /// Upgrade part, percent.
    float UpgradePercent() const { return upgradePercent_; }
    /// Gate part, percent: what gates added over base + upgrade.
    float MathGatePercent() const { return mathGatePercent_; }
    /// The effective percent, clamped to [MinPercent, MaxPercent].
    float FinalPercent() const { return finalPercent_; }
    /// (FinalPercent - MinPercent) / (MaxPercent - MinPercent), clamped to [0, 1].
    float FinalPercentNormalized() const { return finalPercentNormalized_; }
    /// Lowest percent.
    float MinPercent() const { return minPercent_; }
    /// Highest percent.
    float MaxPercent() const { return maxPercent_; }
    /// Value at MinPercent.
    float MinValue() const { return minValue_; }
    /// Value at MaxPercent.
    float MaxValue() const { return maxValue_; }
    /// MinValue + (MaxValue - MinValue) * FinalPercentNormalized.
    float FinalValue() const { return finalValue_; }

    /// Stores the base part, recomputes and raises OnValueChanged.
    void SetBasePercent(float percent);
    /// Stores the upgrade part, recomputes and raises OnValueChanged.
    void SetUpgradePercent(float percent);
    /// Takes a gate's result as the new percent at once: the gate part becomes
    /// gateResultPercent - (BasePercent + UpgradePercent); recomputes and raises OnValueChanged.
    void SetMathGatePercent(float gateResultPercent);
    /// Recomputes from the sum of the three parts; raises OnValueChanged unless silent.
    void ResetModifiers(bool isSilent);
    /// Drops every listener.
    void ResetEvents() { OnValueChanged.Clear(); }

    /// Raised after every recompute that is not silent.
    engine::Event<GameplayElementStat*> OnValueChanged;

private:
    void Recompute(float percent, bool silent);

    float basePercent_;
    float upgradePercent_ = 0.0f;
    float mathGatePercent_ = 0.0f;
    float finalPercent_ = 0.0f;
    float finalPercentNormalized_ = 0.0f;
    float minPercent_;
    float maxPercent_;
    float minValue_;
    float maxValue_;
    float finalValue_ = 0.0f;
};

}  // namespace game
