#include "game/offers/OfferAnalytics.h"

#include "engine/core/Log.h"
#include "marketing/MarketingManager.h"
#include "marketing/Parameters.h"
#include "marketing/analytics/AnalyticsManager.h"

#include <fmt/format.h>

namespace game {
namespace {

// Every offer event goes to the analytics manager, with "IsFromMissed" in the bag when given,
// and into the game's log, so a run's offers can be followed without the analytics log.
void Send(std::string_view eventName, std::string_view origin, const char* isFromMissed) {
    engine::Log::Info("{}", OfferAnalytics::Line(eventName, origin, isFromMissed));
    auto* analytics = VornGames::Marketing::MarketingManager::Analytics();
    if (!analytics) return;
    auto bag = VornGames::Marketing::Parameters::New();
    if (isFromMissed) bag.Set("IsFromMissed", std::string_view(isFromMissed));
    const VornGames::Marketing::Parameters* parameters = isFromMissed ? &bag : nullptr;
    if (eventName == "popup_shown")
        analytics->PopupShown(origin, parameters);
    else if (eventName == "popup_accepted")
        analytics->PopupAccepted(origin, parameters);
    else if (eventName == "popup_rejected")
        analytics->PopupRejected(origin, parameters);
    else
        analytics->ButtonTapped(origin, parameters);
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
