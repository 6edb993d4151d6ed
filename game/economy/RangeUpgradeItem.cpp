/*
 * Supplies the fixed key under which this upgrade's level is stored.
 */
#include "game/economy/RangeUpgradeItem.h"

namespace game {

const char* RangeUpgradeItem::SavePrefKey() const {
    return "RangeUpgradeItem";
}

}  // namespace game
