#include "game/offers/MathGateLimitPopupOffer.h"

#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayController.h"

namespace game {
namespace {

const GameConfigs& Configs() {
    static const GameConfigs defaults;
    const GameConfigs* live = GameConfigs::Instance();
    return live ? *live : defaults;
}

}  // namespace

void MathGateLimitPopupOffer::OnLevelPrepared(int session, int lifetime) {
    const GameConfigs& c = Configs();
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
    if (game::GameplayController* gameplay = GameplayController())
        gameplay->IncreaseMathGateLimitIndex();
}

}  // namespace game
