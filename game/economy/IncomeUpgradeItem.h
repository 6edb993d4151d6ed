#pragma once

#include "game/economy/UpgradeItemBase.h"

namespace game {

/// Raises the main wallet's income multiplier; Effect is the multiplier.
class IncomeUpgradeItem final : public UpgradeItemBase {
public:
    /// "IncomeUpgradeItem".
    const char* SavePrefKey() const override;
    /// UpgradeTarget::Income.
    UpgradeTarget Target() const override { return UpgradeTarget::Income; }
};

}  // namespace game
