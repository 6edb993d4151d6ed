/*
 * Reads the Rate panel's multiplier and material name from the live configuration, or uses
 * defaults without one.
 */
#include "game/elements/RateMathGateType.h"

#include "game/flow/GameConfigs.h"

namespace game {

float RateMathGateType::EffectMultiplier() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateRateEffectMultiplier : GameConfigs{}.MathGateRateEffectMultiplier;
}

const std::string& RateMathGateType::BodyMaterialName() const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateRateBodyMaterial : kNone;
}

}  // namespace game
