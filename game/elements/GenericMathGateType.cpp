#include "game/elements/GenericMathGateType.h"

namespace game {

float GenericMathGateType::EffectMultiplier() const {
    return 0.0f;
}

std::string GenericMathGateType::BodyMaterialName() const {
    return {};
}

}  // namespace game
