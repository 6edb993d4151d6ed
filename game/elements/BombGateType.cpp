#include "game/elements/BombGateType.h"

#include "game/flow/GameConfigs.h"

namespace game {

float BombGateType::EffectMultiplier() const {
    return 0.0f;
}

std::string BombGateType::BodyMaterialName() const {
    const GameConfigs* c = GameConfigs::Instance();
    return c ? c->MathGateBombBodyMaterial : std::string();
}

}  // namespace game
