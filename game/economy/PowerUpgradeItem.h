#pragma once

#include "game/economy/UpgradeItemBase.h"

namespace game {

/// Raises the gun's power; Effect is the power stat's upgrade percent.
class PowerUpgradeItem final : public UpgradeItemBase {
public:
    /// "PowerUpgradeItem".
    const char* SavePrefKey() const override;
    /// UpgradeTarget::GunPower.
    UpgradeTarget Target() const override { return UpgradeTarget::GunPower; }
};

}  // namespace game
