/*
 * Gives a bomb panel its zero multiplier and the body material name taken from the game
 * configuration.
 */
#include "game/elements/BombGateType.h"

#include "game/flow/GameConfigs.h"

namespace game {

float BombGateType::EffectMultiplier() const {
    return 0.0f;
}

const std::string& BombGateType::BodyMaterialName() const {
    // Static because the function returns a reference, which must stay valid after the call when
    // there is no configuration.
    static const std::string kNone;
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateBombBodyMaterial : kNone;
}

}  // namespace game
