#pragma once
// Base of the objects that hand attribution milestones to one attribution service.

#include "marketing/PlatformBase.h"
#include "marketing/tracking/AppTrackingManager.h"

namespace VornGames::Marketing::AppTracking {

/// One attribution service behind AppTrackingManager.
class AppTrackingPlatformBase : public PlatformBase {
public:
    /// Sends one milestone in the service's terms (its token or event key).
    virtual void SendEvent(const AppTrackingManager::EventInfo& eventInfo) = 0;
};

}  // namespace VornGames::Marketing::AppTracking
