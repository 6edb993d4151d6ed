#include "game/offers/OfferAnalytics.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

namespace game {
namespace {

// Seam: these become MarketingManager::Analytics()->PopupShown / PopupAccepted / PopupRejected /
// ButtonTapped(origin, bag) once the analytics manager lands; the bag carries "IsFromMissed"
// when it is given. Until then the event is written to the log, so runs still show it.
void Send(std::string_view eventName, std::string_view origin, const char* isFromMissed) {
    engine::Log::Info("{}", OfferAnalytics::Line(eventName, origin, isFromMissed));
}

}  // namespace

std::string OfferAnalytics::Line(std::string_view eventName, std::string_view origin,
                                 const char* isFromMissed) {
    if (isFromMissed)
        return fmt::format("Offer analytics: {} (activity_name:{}, IsFromMissed:{})", eventName,
                           origin, isFromMissed);
    return fmt::format("Offer analytics: {} (activity_name:{})", eventName, origin);
}

void OfferAnalytics::PopupShown(std::string_view origin) {
    Send("popup_shown", origin, nullptr);
}

void OfferAnalytics::PopupAccepted(std::string_view origin, const char* isFromMissed) {
    Send("popup_accepted", origin, isFromMissed);
}

void OfferAnalytics::PopupRejected(std::string_view origin, const char* isFromMissed) {
    Send("popup_rejected", origin, isFromMissed);
}

void OfferAnalytics::ButtonTapped(std::string_view origin) {
    Send("button_tapped", origin, nullptr);
}

}  // namespace game
