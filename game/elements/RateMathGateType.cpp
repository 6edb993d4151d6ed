#include "game/elements/RateMathGateType.h"

#include "game/flow/GameConfigs.h"

namespace game {

float RateMathGateType::EffectMultiplier() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateRateEffectMultiplier : GameConfigs{}.MathGateRateEffectMultiplier;
}

std::string RateMathGateType::BodyMaterialName() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateRateBodyMaterial : std::string();
}

}  // namespace game
