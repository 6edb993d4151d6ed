#pragma once

#include "game/economy/UpgradeItemBase.h"

namespace game {

/// Raises the gun's fire rate; Effect is the rate stat's upgrade percent.
class RateUpgradeItem final : public UpgradeItemBase {
public:
    /// "RateUpgradeItem".
    const char* SavePrefKey() const override;
    /// UpgradeTarget::GunRate.
    UpgradeTarget Target() const override { return UpgradeTarget::GunRate; }
};

}  // namespace game
