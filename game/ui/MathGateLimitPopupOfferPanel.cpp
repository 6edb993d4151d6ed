/*
 * Shows the gate limit before and after the offer, reading both from the live configuration at the
 * stored index and the one after it.
 */
#include "game/ui/MathGateLimitPopupOfferPanel.h"

#include "engine/ui/Text.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayController.h"
#include "game/offers/PopupOfferBase.h"

#include <fmt/format.h>

namespace game {
std::string MathGateLimitPopupOfferPanel::InfoText(int from, int to) {
    return fmt::format(
        "Increases gate limit from\n<u><color=#333333>{0}</color></u> to <u><color=#119900> "
        "<size=45>{1}</size></color></u>",
        from, to);
}

void MathGateLimitPopupOfferPanel::OnPrepare() {
    PopupOfferBase* offer = PopupOffer();
    GameplayController* gameplay = offer ? offer->GameplayController() : nullptr;
    // Without an offer or a gameplay controller the index falls back to 0, so the texts are still
    // filled.
    const int index = gameplay ? gameplay->MathGateLimitIndex() : 0;
    const auto& limits = GameConfigs::Live().MathGateLimits;
    const int a = GameConfigs::GetContinousData(limits, index);
    const int b = GameConfigs::GetContinousData(limits, index + 1);
    if (engine::Text* text = infoText.Get()) text->SetText(InfoText(a, b));
    // The badge carries the new limit itself, not the gain: going from 20 to 30 shows "+30".
    if (engine::Text* text = popupInfoText.Get()) text->SetText(fmt::format("+{0}", b));
}

}  // namespace game
