#pragma once

#include "game/economy/UpgradeItemBase.h"

namespace game {

/// Raises the gun's range; Effect is the range stat's upgrade percent.
class RangeUpgradeItem final : public UpgradeItemBase {
public:
    /// "RangeUpgradeItem".
    const char* SavePrefKey() const override;
    /// UpgradeTarget::GunRange.
    UpgradeTarget Target() const override { return UpgradeTarget::GunRange; }
};

}  // namespace game
