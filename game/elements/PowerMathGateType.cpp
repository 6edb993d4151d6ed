#include "game/elements/PowerMathGateType.h"

#include "game/flow/GameConfigs.h"

namespace game {

float PowerMathGateType::EffectMultiplier() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGatePowerEffectMultiplier : GameConfigs{}.MathGatePowerEffectMultiplier;
}

std::string PowerMathGateType::BodyMaterialName() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGatePowerBodyMaterial : std::string();
}

}  // namespace game
