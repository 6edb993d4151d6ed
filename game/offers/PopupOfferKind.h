#pragma once
// The kinds of popup offer, so that panels and callers can ask the controller for one.

#include <cstdint>

namespace game {

/// One value per concrete offer.
enum class PopupOfferKind : std::int32_t {
    ExamplePopupOffer = 0,        ///< the gun upgrade
    MathGateLimitPopupOffer = 1,  ///< the higher gate limit
};

}  // namespace game
