/*
 * Fills the popup from the offer it serves: the icon of the gun one upgrade level up, and the
 * current gun's stats against the offered gun's. The icon and the stats panel are each optional
 * and are skipped when their reference is empty.
 */
#include "game/ui/ExamplePopupOfferPanel.h"

#include "engine/ui/Image.h"
#include "engine/ui/SpriteRegistry.h"
#include "game/offers/ExamplePopupOffer.h"
#include "game/player/GunDataCollection.h"
#include "game/ui/PopupStatsInfoPanel.h"

namespace game {

void ExamplePopupOfferPanel::OnPrepare() {
    auto* offer = dynamic_cast<ExamplePopupOffer*>(PopupOffer());
    if (!offer) return;
    if (engine::Image* icon = iconImage.Get()) {
        const GunDataCollection* collection = offer->GunDataCollection();
        // Without a collection the name stays empty, and an empty name goes straight to the
        // fallback icon without a registry lookup.
        const std::string name =
            collection
                ? collection->GetGunData(collection->UpgradeLevelIndex() + 1).gunDataVisualIcon
                : std::string();
        // Gun icons are art the sprite set may not have yet; a plain star stands in.
        const bool known = !name.empty() && engine::SpriteRegistry::Default().Find(name) >= 0;
        icon->SetSprite(std::string_view(known ? name : std::string(kFallbackIcon)));
    }
    if (PopupStatsInfoPanel* stats = statsInfoPanel.Get())
        stats->SetStatValues(offer->CurrentGunData(), offer->OfferredGunData(), true);
}

}  // namespace game
