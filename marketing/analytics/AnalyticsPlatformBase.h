#pragma once
// Base of the objects that hand analytics events to one analytics service.

#include "marketing/PlatformBase.h"

#include <cstdint>
#include <string_view>

namespace VornGames::Marketing {
class Parameters;
}

namespace VornGames::Marketing::Analytics {

/// One analytics service behind AnalyticsManager. Each operation receives the event in the
/// library's terms and passes it on in the service's own terms (or drops it, when the service
/// has no such call). A bag may be null for "no parameters".
class AnalyticsPlatformBase : public PlatformBase {
public:
    /// A custom event with the readable (1-based) level it happened in.
    virtual void SendEvent(std::string_view eventName, int readableLinearLevelIndex,
                           const Parameters* parameters) = 0;
    /// An ad (marketing) event.
    virtual void SendMarketingEvent(std::string_view eventName, int readableLinearLevelIndex,
                                    const Parameters* parameters) = 0;
    /// The player started a level.
    virtual void LevelStarted(int readableLinearLevelIndex, std::string_view levelID,
                              const Parameters* parameters) = 0;
    /// The player completed a level.
    virtual void LevelCompleted(int readableLinearLevelIndex, std::string_view levelID,
                                const Parameters* parameters) = 0;
    /// The player failed a level.
    virtual void LevelFailed(int readableLinearLevelIndex, std::string_view levelID,
                             const Parameters* parameters) = 0;
    /// A change of a currency: its type, the level, the change and the amount after it (whole
    /// units), and where it came from.
    virtual void Transaction(std::string_view type, int level, std::int64_t amount,
                             std::int64_t finalAmount, std::string_view source) = 0;
};

}  // namespace VornGames::Marketing::Analytics
