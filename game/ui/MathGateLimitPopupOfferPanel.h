#pragma once
// The gate-limit offer's popup: the gate limit now and after the offer.

#include "engine/core/Object.h"
#include "game/ui/PopupOfferPanelBase.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

/// Panel of MathGateLimitPopupOffer.
class MathGateLimitPopupOfferPanel final : public PopupOfferPanelBase {
public:
    /// The "from a to b" text.
    engine::Ref<engine::Text> infoText;
    /// The "+b" badge.
    engine::Ref<engine::Text> popupInfoText;

    /// Serves the gate-limit offer.
    PopupOfferKind PopupOfferType() const override {
        return PopupOfferKind::MathGateLimitPopupOffer;
    }

    /// The info text for a limit now and after.
    static std::string InfoText(int from, int to);

protected:
    void OnInitialize() override {}
    /// The two limits at the stored gate limit index and the next one.
    void OnPrepare() override;
    void OnShown() override {}
    void OnClosed(bool) override {}
};

}  // namespace game
