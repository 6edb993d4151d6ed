#pragma once
// The gun offer's popup: the next gun's icon and its stats against the current gun's.

#include "game/ui/PopupOfferPanelBase.h"

namespace game {

/// Panel of ExamplePopupOffer.
class ExamplePopupOfferPanel final : public PopupOfferPanelBase {
public:
    /// Sprite used when the gun's icon is not a known sprite.
    static constexpr const char* kFallbackIcon = "Star";

    /// Serves the gun offer.
    PopupOfferKind PopupOfferType() const override { return PopupOfferKind::ExamplePopupOffer; }

protected:
    void OnInitialize() override {}
    /// The next gun's icon and the stat comparison.
    void OnPrepare() override;
    void OnShown() override {}
    void OnClosed(bool) override {}
};

}  // namespace game
