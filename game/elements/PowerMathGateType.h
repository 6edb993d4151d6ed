#pragma once
// A panel working on the gun's Power stat.

#include "game/elements/MathGateTypeBase.h"

namespace game {

/// A panel working on the gun's Power stat.
class PowerMathGateType final : public MathGateTypeBase {
public:
    /// "Power".
    std::string Title() const override { return "Power"; }
    /// MathGatePowerEffectMultiplier of the live configuration (20 without one).
    float EffectMultiplier() const override;
    /// MathGatePowerBodyMaterial.
    const std::string& BodyMaterialName() const override;
    /// MathGateKind::Power.
    MathGateKind Kind() const override { return MathGateKind::Power; }
};

}  // namespace game
