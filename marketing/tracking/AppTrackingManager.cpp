/*
 * Sends one-time milestone events to the tracking platforms. Each public send method looks its
 * number up in its own table and passes through `TrySendEventFromInfoTable`, which skips unknown
 * or already sent entries, hands the event to every platform and then stores a sent flag.
 * `EventInfo` builds the keys for an entry and reads and writes that flag in the key-value store,
 * so an event stays sent across sessions.
 */
#include "marketing/tracking/AppTrackingManager.h"

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "marketing/SDKLog.h"
#include "marketing/tracking/AppTrackingPlatformBase.h"

namespace VornGames::Marketing::AppTracking {
namespace {

using Utilities::SDKLog;

engine::KeyValueStore* Store() {
    return engine::World::Service<engine::KeyValueStore>();
}

}  // namespace

// With the prefix "Level_" and the value 5 the stored key is "Level_5". An empty Firebase prefix
// gives an empty key instead of a bare "5". The Adjust token and the Facebook key are taken as
// given, without the number.
AppTrackingManager::EventInfo::EventInfo(int eventValue, std::string_view dataPrefKeyPrefix,
                                         std::string_view adjustToken,
                                         std::string_view firebaseEventKeyPrefix,
                                         std::string_view facebookEventKey)
    : eventValue_(eventValue),
      dataPrefKey_(std::string(dataPrefKeyPrefix) + std::to_string(eventValue)),
      adjustToken_(adjustToken),
      firebaseEventKey_(firebaseEventKeyPrefix.empty()
                            ? std::string()
                            : std::string(firebaseEventKeyPrefix) + std::to_string(eventValue)),
      facebookEventKey_(facebookEventKey) {}

// Any positive stored value counts as sent; a missing store or key counts as not sent.
bool AppTrackingManager::EventInfo::IsSent() const {
    const engine::KeyValueStore* store = Store();
    return store && store->GetInt(dataPrefKey_, 0) > 0;
}

void AppTrackingManager::EventInfo::SetAsSent() const {
    engine::KeyValueStore* store = Store();
    if (!store || !store->SetInt(dataPrefKey_, 1)) {
        SDKLog::Error("App tracking event {0} could not be marked as sent.", dataPrefKey_);
        return;
    }
    SDKLog::Info("App tracking event {0} marked as sent.", dataPrefKey_);
}

AppTrackingManager::AppTrackingManager() = default;
AppTrackingManager::~AppTrackingManager() = default;

void AppTrackingManager::OnInitialize() {
    SDKLog::Info("AppTrackingManager initialize started.");
    // Drops subscriptions from an earlier run, so a repeated initialization does not handle each
    // status twice.
    platformSubscriptions_.Clear();
    for (const auto& platform : AppTrackingPlatforms) {
        // Subscribed before `Initialize`, so a platform that finishes inside that call is still
        // heard.
        platformSubscriptions_.Add(platform->OnInitializeStatusChanged.Subscribe(
            [this](ProcessStatus status, const std::string&) {
                SDKLog::Info("AppTrackingManager initialize status changed as {0}.",
                             ProcessStatusName(status));
                // The first platform to reach Done completes the manager; the check keeps later
                // ones from completing it again. Other statuses are only logged.
                if (status == ProcessStatus::Done && !IsInitialized()) InitializeCompleted(true);
            }));
        platform->Initialize(MarketingConfigs());
    }
}

void AppTrackingManager::OnDestroy() {
    // The callbacks capture `this`, so they are removed before the base class tears down.
    platformSubscriptions_.Clear();
    ManagerBase::OnDestroy();
}

// Values must match a table entry exactly: with entries for 5 and 10, a call with 7 sends nothing
// and returns false. True means the event was handed to the platforms, even if the sent flag could
// not be stored.
bool AppTrackingManager::TrySendEventFromInfoTable(const EventInfoTable& table, int eventValue) {
    const auto it = table.find(eventValue);
    if (it == table.end() || it->second.IsSent()) return false;
    for (const auto& platform : AppTrackingPlatforms) platform->SendEvent(it->second);
    // Marked once after the loop, so one flag covers all platforms. If storing it fails, the same
    // value can be sent again.
    it->second.SetAsSent();
    return true;
}

// The result is dropped here and in the methods below, since a number without an unsent entry is
// an ordinary case.
void AppTrackingManager::SendTimeSpentEvent(int totalPlayTimeInMinutes) {
    TrySendEventFromInfoTable(TimeSpentEventInfoTable, totalPlayTimeInMinutes);
}

void AppTrackingManager::SendLevelCompleteEvent(int readableLevelIndex) {
    TrySendEventFromInfoTable(LevelCompleteEventInfoTable, readableLevelIndex);
}

void AppTrackingManager::SendInterstitialWatchedEvent(int interstitialWatchedCount) {
    TrySendEventFromInfoTable(InterstitialWatchedEventInfoTable, interstitialWatchedCount);
}

void AppTrackingManager::SendRewardedWatchedEvent(int rewardedWatchedCount) {
    TrySendEventFromInfoTable(RewardedWatchedEventInfoTable, rewardedWatchedCount);
}

}  // namespace VornGames::Marketing::AppTracking
