#pragma once
// An offer that changes gun stats: its panel shows the stats before and after.

#include "engine/core/Object.h"
#include "game/offers/PopupOfferBase.h"

namespace game {

class GunDataCollectionManager;

/// Abstract stat offer.
class StatPopupOfferBase : public PopupOfferBase {
public:
    /// Takes the gun data manager from the gameplay controller.
    StatPopupOfferBase(game::GameplayController* gameplayController,
                       game::PopupOfferController* popupOffersController);

    /// The gun data manager, or nullptr.
    game::GunDataCollectionManager* GundataCollectionManager() const {
        return gundataCollectionManager_.Get();
    }

private:
    engine::Ref<game::GunDataCollectionManager> gundataCollectionManager_;
};

}  // namespace game
