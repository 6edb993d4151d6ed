#pragma once
// The analytics platform of the publisher SDK: level events, custom events and transactions.

#include "marketing/analytics/AnalyticsPlatformBase.h"
#include "marketing/analytics/KestrelGamekitSdk.h"

#include <memory>

namespace VornGames::Marketing::Analytics {

/// Sends level events with the level number and a bag that always holds "level_id", custom
/// events with their bag (or none), and transactions as they are. Ad (marketing) events are
/// dropped: the publisher SDK tracks the ads it shows itself.
class KestrelGamekitAnalyticsPlatform final : public AnalyticsPlatformBase {
public:
    /// A platform on the device's local SDK stand-in (LocalKestrelGamekitSdk).
    KestrelGamekitAnalyticsPlatform();
    /// A platform on the given SDK client (nullptr: the local stand-in).
    explicit KestrelGamekitAnalyticsPlatform(std::unique_ptr<KestrelGamekitSdk> sdk);
    /// Drops the SDK client.
    ~KestrelGamekitAnalyticsPlatform() override;

    /// Custom event with the converted bag, or no bag when `parameters` is null.
    void SendEvent(std::string_view eventName, int readableLinearLevelIndex,
                   const Parameters* parameters) override;
    /// Dropped.
    void SendMarketingEvent(std::string_view, int, const Parameters*) override {}
    /// Level started, with "level_id" set in the converted bag (a new bag when none was given).
    void LevelStarted(int readableLinearLevelIndex, std::string_view levelID,
                      const Parameters* parameters) override;
    /// Level completed, the same way.
    void LevelCompleted(int readableLinearLevelIndex, std::string_view levelID,
                        const Parameters* parameters) override;
    /// Level failed, the same way.
    void LevelFailed(int readableLinearLevelIndex, std::string_view levelID,
                     const Parameters* parameters) override;
    /// The SDK's transaction with the same five values.
    void Transaction(std::string_view type, int level, std::int64_t amount,
                     std::int64_t finalAmount, std::string_view source) override;

protected:
    /// Completes at once.
    void OnInitialize() override { InitializeCompleted(true); }

private:
    enum class LevelCall { Started, Completed, Failed };
    void Level(LevelCall call, int level, std::string_view levelID, const Parameters* parameters);

    std::unique_ptr<KestrelGamekitSdk> sdk_;
};

}  // namespace VornGames::Marketing::Analytics
