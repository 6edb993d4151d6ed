#pragma once
// The marketing manager for attribution milestones, each sent once per install.

#include "engine/core/Event.h"
#include "marketing/ManagerBase.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VornGames::Marketing::AppTracking {

class AppTrackingPlatformBase;

/// Sends milestones (minutes played, levels completed, ads watched) to its attribution
/// platforms. A milestone is sent only when its table holds an entry for the value and the
/// entry's stored flag says it was never sent; it is then marked as sent in the key-value
/// store. The shipped game has no attribution platform and empty tables: the hooks are called
/// at every milestone, send nothing and mark nothing, and the manager stays Working.
class AppTrackingManager final : public ManagerBase {
public:
    /// One milestone of a table.
    class EventInfo {
    public:
        /// A milestone for `eventValue`; keys are the prefixes followed by the value.
        EventInfo(int eventValue, std::string_view dataPrefKeyPrefix, std::string_view adjustToken,
                  std::string_view firebaseEventKeyPrefix, std::string_view facebookEventKey);

        /// The milestone value (minutes, readable level, watched count).
        int EventValue() const { return eventValue_; }
        /// Key-value store key of the sent flag: the prefix followed by the value.
        const std::string& DataPrefKey() const { return dataPrefKey_; }
        /// The attribution service's event token.
        const std::string& AdjustToken() const { return adjustToken_; }
        /// The analytics event key: the prefix followed by the value, or empty without a prefix.
        const std::string& FirebaseEventKey() const { return firebaseEventKey_; }
        /// The social network SDK's event name.
        const std::string& FacebookEventKey() const { return facebookEventKey_; }
        /// True when the integer stored under DataPrefKey is above 0.
        bool IsSent() const;
        /// Stores 1 under DataPrefKey and logs "App tracking event <key> marked as sent.".
        void SetAsSent() const;

    private:
        int eventValue_;
        std::string dataPrefKey_;
        std::string adjustToken_;
        std::string firebaseEventKey_;
        std::string facebookEventKey_;
    };
    /// Milestones by value.
    using EventInfoTable = std::map<int, EventInfo>;

    /// No platforms and empty tables.
    AppTrackingManager();
    /// Drops the platforms.
    ~AppTrackingManager() override;

    /// The attribution platforms, set before initialisation (none in the shipped game).
    std::vector<std::unique_ptr<AppTrackingPlatformBase>> AppTrackingPlatforms;
    /// Milestones of total play time, by whole minutes.
    EventInfoTable TimeSpentEventInfoTable;
    /// Milestones of completed levels, by readable level.
    EventInfoTable LevelCompleteEventInfoTable;
    /// Milestones of watched interstitials, by total watched.
    EventInfoTable InterstitialWatchedEventInfoTable;
    /// Milestones of watched rewarded ads, by total watched.
    EventInfoTable RewardedWatchedEventInfoTable;

    /// A new whole minute of total play time.
    void SendTimeSpentEvent(int totalPlayTimeInMinutes);
    /// A level was unloaded after it was played.
    void SendLevelCompleteEvent(int readableLevelIndex);
    /// An interstitial was watched; the stored total of watched interstitials.
    void SendInterstitialWatchedEvent(int interstitialWatchedCount);
    /// A rewarded ad was watched; the stored total of watched rewarded ads.
    void SendRewardedWatchedEvent(int rewardedWatchedCount);
    /// Sends the table's milestone for the value to every platform and marks it as sent.
    /// False when the table has no such milestone or it was sent before.
    bool TrySendEventFromInfoTable(const EventInfoTable& table, int eventValue);

    /// Drops the platforms' status listeners, then the manager's own.
    void OnDestroy() override;

protected:
    /// Subscribes to and initialises each platform; the first Done completes the manager.
    void OnInitialize() override;

private:
    engine::SubscriptionBag platformSubscriptions_;
};

}  // namespace VornGames::Marketing::AppTracking
