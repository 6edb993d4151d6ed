/*
 * Supplies the fixed key under which this upgrade's level is stored.
 */
#include "game/economy/PowerUpgradeItem.h"

namespace game {

const char* PowerUpgradeItem::SavePrefKey() const {
    return "PowerUpgradeItem";
}

}  // namespace game
