#pragma once
// The analytics events of the offers (the finish panel's bonus money and the popup offers):
// popup shown, accepted, rejected and button tapped, each with its origin. One place, so the
// offers reach the analytics manager through a single door.

#include <string>
#include <string_view>

namespace game {

/// Sends the offers' analytics events.
class OfferAnalytics {
public:
    /// "popup_shown" with activity_name = origin.
    static void PopupShown(std::string_view origin);
    /// "popup_accepted" with activity_name = origin (and IsFromMissed when given).
    static void PopupAccepted(std::string_view origin, const char* isFromMissed = nullptr);
    /// "popup_rejected" with activity_name = origin (and IsFromMissed when given).
    static void PopupRejected(std::string_view origin, const char* isFromMissed = nullptr);
    /// "button_tapped" with activity_name = origin.
    static void ButtonTapped(std::string_view origin);

    /// The log line of one event: "Offer analytics: {event} (activity_name:{origin}[,
    /// IsFromMissed:{flag}])".
    static std::string Line(std::string_view eventName, std::string_view origin,
                            const char* isFromMissed);
};

}  // namespace game
