#pragma once
// The marketing manager that sends analytics events to every analytics platform.

#include "engine/core/Event.h"
#include "marketing/ManagerBase.h"
#include "marketing/analytics/AnalyticsPlatformBase.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace VornGames::Marketing::Analytics {

/// Game code names an event once, here; the manager logs the request and hands it to each
/// platform in list order, whatever its own start-up status (platforms take events from the
/// moment they exist, and nothing is queued or retried). The named events fill in the current
/// readable level from the game status (0 before the first level). Bags may be null.
class AnalyticsManager final : public ManagerBase {
public:
    /// Custom event "popup_shown" with "activity_name" = origin.
    static constexpr const char* PopupShownEvent = "popup_shown";
    /// Custom event "popup_accepted".
    static constexpr const char* PopupAcceptedEvent = "popup_accepted";
    /// Custom event "popup_rejected".
    static constexpr const char* PopupRejectedEvent = "popup_rejected";
    /// Custom event "button_tapped".
    static constexpr const char* ButtonTappedEvent = "button_tapped";
    /// Parameter key the origin of a popup, button or rewarded event is sent under.
    static constexpr const char* ActivityNameKey = "activity_name";

    /// The platforms, in the order events reach them; built at initialisation.
    const std::vector<std::unique_ptr<AnalyticsPlatformBase>>& AnalyticsPlatforms() const {
        return platforms_;
    }

    /// Every platform's LevelStarted.
    void LevelStarted(int readableLinearLevelIndex, std::string_view levelID,
                      const Parameters* parameters);
    /// Every platform's LevelCompleted.
    void LevelCompleted(int readableLinearLevelIndex, std::string_view levelID,
                        const Parameters* parameters);
    /// Every platform's LevelFailed.
    void LevelFailed(int readableLinearLevelIndex, std::string_view levelID,
                     const Parameters* parameters);
    /// Every platform's SendEvent.
    void SendEvent(std::string_view eventName, int readableLinearLevelIndex,
                   const Parameters* parameters);
    /// Every platform's SendMarketingEvent. No analytics service takes these, so the request
    /// is also kept in the local event log (service "Vorn"), where ad funnels can be read.
    void SendMarketingEvent(std::string_view eventName, int readableLinearLevelIndex,
                            const Parameters* parameters);
    /// Every platform's Transaction, with the current readable level added. Amounts are whole
    /// units (the caller truncates).
    void Transaction(std::string_view type, std::int64_t amount, std::int64_t finalAmount,
                     std::string_view source);

    /// "popup_shown" for a popup or offer shown to the player.
    void PopupShown(std::string_view origin, const Parameters* parameters = nullptr);
    /// "popup_accepted" for an offer taken.
    void PopupAccepted(std::string_view origin, const Parameters* parameters = nullptr);
    /// "popup_rejected" for an offer declined.
    void PopupRejected(std::string_view origin, const Parameters* parameters = nullptr);
    /// "button_tapped" for a tracked button.
    void ButtonTapped(std::string_view origin, const Parameters* parameters = nullptr);
    /// Marketing event "interstitial_started"; the bag is passed on as it is.
    void InterstitialStarted(const Parameters* parameters = nullptr);
    /// Marketing event "interstitial_completed".
    void InterstitialCompleted(const Parameters* parameters = nullptr);
    /// Marketing event "interstitial_failed".
    void InterstitialFailed(const Parameters* parameters = nullptr);
    /// Marketing event "rw_tapped" with "activity_name" = origin.
    void RewardedStarted(std::string_view origin, const Parameters* parameters = nullptr);
    /// Marketing event "rw_successful".
    void RewardedCompleted(std::string_view origin, const Parameters* parameters = nullptr);
    /// Marketing event "rw_failed".
    void RewardedFailed(std::string_view origin, const Parameters* parameters = nullptr);

    /// Drops the platforms' status listeners, then the manager's own.
    void OnDestroy() override;

protected:
    /// Builds the list (the analytics SDK's platform, then the publisher SDK's; the dummy only
    /// when neither exists), then initialises each platform in order. The first platform that
    /// reports Done completes the manager; failed platforms change nothing.
    void OnInitialize() override;

private:
    int CurrentLevel() const;
    void SendNamedEvent(std::string_view eventName, std::string_view origin,
                        const Parameters* parameters, bool marketing);
    void Platform_OnInitializeStatusChanged(ProcessStatus status);

    std::vector<std::unique_ptr<AnalyticsPlatformBase>> platforms_;
    engine::SubscriptionBag platformSubscriptions_;
};

}  // namespace VornGames::Marketing::Analytics
