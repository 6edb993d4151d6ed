#pragma once
// A panel working on the gun's Rate stat.

#include "game/elements/MathGateTypeBase.h"

namespace game {

/// A panel working on the gun's Rate stat.
class RateMathGateType final : public MathGateTypeBase {
public:
    /// "Rate".
    std::string Title() const override { return "Rate"; }
    /// MathGateRateEffectMultiplier of the live configuration (25 without one).
    float EffectMultiplier() const override;
    /// MathGateRateBodyMaterial.
    const std::string& BodyMaterialName() const override;
    /// MathGateKind::Rate.
    MathGateKind Kind() const override { return MathGateKind::Rate; }
};

}  // namespace game
