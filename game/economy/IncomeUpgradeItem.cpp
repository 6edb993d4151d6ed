/*
 * Supplies the fixed key under which this upgrade's level is stored.
 */
#include "game/economy/IncomeUpgradeItem.h"

namespace game {

const char* IncomeUpgradeItem::SavePrefKey() const {
    return "IncomeUpgradeItem";
}

}  // namespace game
