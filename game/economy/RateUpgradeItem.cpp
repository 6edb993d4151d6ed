/*
 * Supplies the fixed key under which this upgrade's level is stored.
 */
#include "game/economy/RateUpgradeItem.h"

namespace game {

const char* RateUpgradeItem::SavePrefKey() const {
    return "RateUpgradeItem";
}

}  // namespace game
