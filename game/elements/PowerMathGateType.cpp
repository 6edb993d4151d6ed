/*
 * Reads the Power panel's multiplier and material name from the live configuration, or uses
 * defaults without one.
 */
#include "game/elements/PowerMathGateType.h"

#include "game/flow/GameConfigs.h"

namespace game {

float PowerMathGateType::EffectMultiplier() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGatePowerEffectMultiplier : GameConfigs{}.MathGatePowerEffectMultiplier;
}

const std::string& PowerMathGateType::BodyMaterialName() const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGatePowerBodyMaterial : kNone;
}

}  // namespace game
