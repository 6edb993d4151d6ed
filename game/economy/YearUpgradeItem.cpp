/*
 * Returns the fixed key that names this item in upgrades assets.
 */
#include "game/economy/YearUpgradeItem.h"

namespace game {

const char* YearUpgradeItem::SavePrefKey() const {
    return "YearUpgradeItem";
}

}  // namespace game
