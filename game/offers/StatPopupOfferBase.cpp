/*
 * Looks up the gun data manager once, at construction, so an offer built without a gameplay
 * controller, or before that controller has the manager, keeps none.
 */
#include "game/offers/StatPopupOfferBase.h"

#include "game/flow/GameplayController.h"
#include "game/player/GunDataCollectionManager.h"

namespace game {

StatPopupOfferBase::StatPopupOfferBase(game::GameplayController* gameplayController,
                                       game::PopupOfferController* popupOffersController)
    : PopupOfferBase(gameplayController, popupOffersController) {
    if (gameplayController)
        gundataCollectionManager_ = gameplayController->gunDataCollectionManager.Get();
}

}  // namespace game
