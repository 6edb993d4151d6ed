#pragma once
// The publisher SDK's analytics stand-in on this device: every call goes into the local log.

#include "marketing/analytics/KestrelGamekitSdk.h"

namespace VornGames::Marketing::Analytics {

/// Records each call as a "Kestrel" row of the event log: "level_started", "level_completed",
/// "level_failed" (level, parameters = the bag), "custom_event" (name, level, the bag or NULL)
/// and "transaction" (level and the transaction columns).
class LocalKestrelGamekitSdk final : public KestrelGamekitSdk {
public:
    /// Service name in the log.
    static constexpr const char* SdkName = "Kestrel";

    /// Records the level start.
    void LevelStarted(int level, const KestrelParameters& parameters) override;
    /// Records the level completion.
    void LevelCompleted(int level, const KestrelParameters& parameters) override;
    /// Records the level failure.
    void LevelFailed(int level, const KestrelParameters& parameters) override;
    /// Records the custom event.
    void CustomEvent(std::string_view name, int level,
                     const KestrelParameters* parameters) override;
    /// Records the transaction.
    void Transaction(std::string_view type, int level, std::int64_t amount,
                     std::int64_t finalAmount, std::string_view source) override;
};

}  // namespace VornGames::Marketing::Analytics
