/*
 * Reads the Range panel's multiplier and material name from the live configuration, or uses
 * defaults without one.
 */
#include "game/elements/RangeMathGateType.h"

#include "game/flow/GameConfigs.h"

namespace game {

float RangeMathGateType::EffectMultiplier() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateRangeEffectMultiplier : GameConfigs{}.MathGateRangeEffectMultiplier;
}

const std::string& RangeMathGateType::BodyMaterialName() const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateRangeBodyMaterial : kNone;
}

}  // namespace game
