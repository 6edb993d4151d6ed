#pragma once
// A panel without a stat: walking through it only consumes the gate.

#include "game/elements/MathGateTypeBase.h"

namespace game {

/// A panel without a stat: walking through it only consumes the gate.
class GenericMathGateType final : public MathGateTypeBase {
public:
    /// No title.
    std::string Title() const override { return ""; }
    /// 0.
    float EffectMultiplier() const override;
    /// None.
    const std::string& BodyMaterialName() const override;
    /// MathGateKind::None.
    MathGateKind Kind() const override { return MathGateKind::None; }
};

}  // namespace game
