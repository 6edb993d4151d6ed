/*
 * Gives a zero multiplier and a material name held in a static, so the returned reference stays
 * valid.
 */
#include "game/elements/GenericMathGateType.h"

namespace game {

float GenericMathGateType::EffectMultiplier() const {
    return 0.0f;
}

const std::string& GenericMathGateType::BodyMaterialName() const {
    static const std::string kNone;
    return kNone;
}

}  // namespace game
