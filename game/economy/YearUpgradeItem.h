#pragma once

#include "game/economy/UpgradeItemBase.h"

namespace game {

/// Moves the gun through the years; Effect is the year value handed to the year manager.
class YearUpgradeItem final : public UpgradeItemBase {
public:
    /// "YearUpgradeItem".
    const char* SavePrefKey() const override;
    /// UpgradeTarget::Year.
    UpgradeTarget Target() const override { return UpgradeTarget::Year; }
};

}  // namespace game
