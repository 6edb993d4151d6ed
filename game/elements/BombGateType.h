#pragma once
// A bomb panel's type: it hands skill bombs to the player's stack.

#include "game/elements/MathGateTypeBase.h"

namespace game {

/// A bomb panel's type: it hands skill bombs to the player's stack.
class BombGateType final : public MathGateTypeBase {
public:
    /// "Bomb".
    std::string Title() const override { return "Bomb"; }
    /// 0: a bomb panel hands out bombs instead.
    float EffectMultiplier() const override;
    /// MathGateBombBodyMaterial.
    const std::string& BodyMaterialName() const override;
    /// MathGateKind::Bomb.
    MathGateKind Kind() const override { return MathGateKind::Bomb; }
};

}  // namespace game
