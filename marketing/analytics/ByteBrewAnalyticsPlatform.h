#pragma once
// The analytics platform of the analytics service's SDK: progression and custom events.

#include "marketing/analytics/AnalyticsPlatformBase.h"
#include "marketing/analytics/ByteBrewSdk.h"

#include <memory>

namespace VornGames::Marketing::Analytics {

/// Sends level events as progression events and custom events as text maps. Ad (marketing)
/// events and transactions are not this SDK's: they are dropped.
class ByteBrewAnalyticsPlatform final : public AnalyticsPlatformBase {
public:
    /// Key the readable level is sent under in every custom event.
    static constexpr const char* LevelIndexKey = "LevelIndex";

    /// A platform on the device's local SDK stand-in (LocalByteBrewSdk).
    ByteBrewAnalyticsPlatform();
    /// A platform on the given SDK client (nullptr: the local stand-in).
    explicit ByteBrewAnalyticsPlatform(std::unique_ptr<ByteBrewSdk> sdk);
    /// Drops the SDK client.
    ~ByteBrewAnalyticsPlatform() override;

    /// A custom event whose map holds "LevelIndex", then the bag's texts, integers and doubles
    /// as text. The SDK's map takes each key once: a key already in the map keeps its first
    /// value, and the clash is logged as a warning naming the key.
    void SendEvent(std::string_view eventName, int readableLinearLevelIndex,
                   const Parameters* parameters) override;
    /// Dropped.
    void SendMarketingEvent(std::string_view, int, const Parameters*) override {}
    /// Progression event "started" with the level as text and the id; the bag is not sent.
    void LevelStarted(int readableLinearLevelIndex, std::string_view levelID,
                      const Parameters* parameters) override;
    /// Progression event "completed".
    void LevelCompleted(int readableLinearLevelIndex, std::string_view levelID,
                        const Parameters* parameters) override;
    /// Progression event "failed".
    void LevelFailed(int readableLinearLevelIndex, std::string_view levelID,
                     const Parameters* parameters) override;
    /// Dropped.
    void Transaction(std::string_view, int, std::int64_t, std::int64_t, std::string_view) override {
    }

protected:
    /// Makes the reusable map, starts the SDK and completes at once.
    void OnInitialize() override;

private:
    void Progression(ByteBrewSdk::ProgressionKind kind, const char* label, int level,
                     std::string_view levelID);
    void Add(std::string_view eventName, std::string_view key, std::string value);

    std::unique_ptr<ByteBrewSdk> sdk_;
    // Reused for every custom event, so sending does not allocate a new map each time.
    std::unique_ptr<ByteBrewSdk::StringMap> _tempDictionary;
};

}  // namespace VornGames::Marketing::Analytics
