#include "game/elements/RangeMathGateType.h"

#include "game/flow/GameConfigs.h"

namespace game {

float RangeMathGateType::EffectMultiplier() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateRangeEffectMultiplier : GameConfigs{}.MathGateRangeEffectMultiplier;
}

std::string RangeMathGateType::BodyMaterialName() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateRangeBodyMaterial : std::string();
}

}  // namespace game
