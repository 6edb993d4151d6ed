/*
 * Offers the main gun's next level. Preparing a level checks the configuration, the schedule and
 * the gun, then stores the current and next data and requests the show; closing with a claim
 * performs the upgrade.
 */
#include "game/offers/ExamplePopupOffer.h"

#include "game/flow/GameConfigs.h"
#include "game/player/GunDataCollection.h"
#include "game/player/GunDataCollectionManager.h"
#include "game/player/GunType.h"

#include <algorithm>

namespace game {
game::GunDataCollection* ExamplePopupOffer::GunDataCollection() const {
    GunDataCollectionManager* guns = GundataCollectionManager();
    return guns ? guns->GetGunCollection(GunType::Main) : nullptr;
}

void ExamplePopupOffer::OnLevelPrepared(int session, int lifetime) {
    const GameConfigs& c = GameConfigs::Live();
    if (!c.EnableExamplePopup) {
        SetOfferInvalid();
        return;
    }
    const bool due = CheckShouldBeShownBasedOnLeveIndex(session, lifetime,
                                                        c.ExamplePopupShownReadableLevelIndexes,
                                                        c.ExamplePopupCanShownAtSessionStart);
    game::GunDataCollection* collection = GunDataCollection();
    // Only skips this level; unlike the disabled case, the offer is not marked invalid.
    if (!due || !collection || !collection->CanBeUpgraded()) return;
    // The start index is the lower bound: with a stored level of 0 and a start of 2, the offer
    // shows level 2 and proposes 3.
    const int level = std::max(collection->UpgradeLevelIndex(), collection->UpgradeStartIndex());
    offerredGunData_ = collection->GetGunData(level + 1);
    currentGunData_ = collection->GetGunData(level);
    RequestShow();
}

void ExamplePopupOffer::OnOfferClosed(bool isClaimed) {
    if (!isClaimed) return;
    if (game::GunDataCollection* collection = GunDataCollection())
        collection->UpgradeCollectionLevel();
}

}  // namespace game
