#pragma once
// A panel working on the gun's Range stat.

#include "game/elements/MathGateTypeBase.h"

namespace game {

/// A panel working on the gun's Range stat.
class RangeMathGateType final : public MathGateTypeBase {
public:
    /// "Range".
    std::string Title() const override { return "Range"; }
    /// MathGateRangeEffectMultiplier of the live configuration (30 without one).
    float EffectMultiplier() const override;
    /// MathGateRangeBodyMaterial.
    const std::string& BodyMaterialName() const override;
    /// MathGateKind::Range.
    MathGateKind Kind() const override { return MathGateKind::Range; }
};

}  // namespace game
