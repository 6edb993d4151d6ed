/*
 * Offers a higher math gate limit on the configured levels. A disabled configuration invalidates
 * the offer, a due level requests the show, and a claimed close raises the limit index through the
 * gameplay controller.
 */
#include "game/offers/MathGateLimitPopupOffer.h"

#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayController.h"

namespace game {
void MathGateLimitPopupOffer::OnLevelPrepared(int session, int lifetime) {
    const GameConfigs& c = GameConfigs::Live();
    if (!c.EnableMathGateLimitPopup) {
        SetOfferInvalid();
        return;
    }
    if (CheckShouldBeShownBasedOnLeveIndex(session, lifetime,
                                           c.MathGateLimitPopupShownReadableLevelIndexes,
                                           c.MathGateLimitPopupCanShownAtSessionStart))
        RequestShow();
}

void MathGateLimitPopupOffer::OnOfferClosed(bool isClaimed) {
    if (!isClaimed) return;
    // Without a gameplay controller, a claim changes nothing here.
    if (game::GameplayController* gameplay = GameplayController())
        gameplay->IncreaseMathGateLimitIndex();
}

}  // namespace game
