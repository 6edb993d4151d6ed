/*
 * Translates analytics events into calls on a ByteBrewSdk object. Level starts, completions and
 * failures share Progression, which sends the level as text and leaves the parameter bag out.
 * Custom events flatten the bag into one string map, reused from event to event, with Add keeping
 * its keys unique. Marketing events and transactions do not pass through the methods here.
 */
#include "marketing/analytics/ByteBrewAnalyticsPlatform.h"

#include "engine/core/Format.h"
#include "marketing/MarketingUtilities.h"
#include "marketing/Parameters.h"
#include "marketing/SDKLog.h"
#include "marketing/analytics/LocalByteBrewSdk.h"

namespace VornGames::Marketing::Analytics {
namespace {

using Utilities::MarketingUtilities;
using Utilities::SDKLog;

}  // namespace

ByteBrewAnalyticsPlatform::ByteBrewAnalyticsPlatform() : ByteBrewAnalyticsPlatform(nullptr) {}

// Takes ownership of the given SDK; null, which the default constructor passes, selects the local
// one. That keeps sdk_ non-null, which the methods below rely on when they call it unchecked.
ByteBrewAnalyticsPlatform::ByteBrewAnalyticsPlatform(std::unique_ptr<ByteBrewSdk> sdk)
    : sdk_(sdk ? std::move(sdk) : std::make_unique<LocalByteBrewSdk>()) {}

ByteBrewAnalyticsPlatform::~ByteBrewAnalyticsPlatform() = default;

void ByteBrewAnalyticsPlatform::OnInitialize() {
    _tempDictionary = std::make_unique<ByteBrewSdk::StringMap>();
    sdk_->Initialize();
    InitializeCompleted(true);
}

// The kind is what the SDK receives, while the label only words the log line, so the two must be
// kept in step by the callers. Level 12 is sent as "12".
void ByteBrewAnalyticsPlatform::Progression(ByteBrewSdk::ProgressionKind kind, const char* label,
                                            int level, std::string_view levelID) {
    sdk_->NewProgressionEvent(kind, std::to_string(level), levelID);
    SDKLog::Info("ByteBrew event sent for Level {0} (Level:{1}, LevelID:{2})", label, level,
                 levelID);
}

void ByteBrewAnalyticsPlatform::LevelStarted(int readableLinearLevelIndex, std::string_view levelID,
                                             const Parameters*) {
    Progression(ByteBrewSdk::ProgressionKind::Started, "Started", readableLinearLevelIndex,
                levelID);
}

void ByteBrewAnalyticsPlatform::LevelCompleted(int readableLinearLevelIndex,
                                               std::string_view levelID, const Parameters*) {
    Progression(ByteBrewSdk::ProgressionKind::Completed, "Completed", readableLinearLevelIndex,
                levelID);
}

void ByteBrewAnalyticsPlatform::LevelFailed(int readableLinearLevelIndex, std::string_view levelID,
                                            const Parameters*) {
    Progression(ByteBrewSdk::ProgressionKind::Failed, "Failed", readableLinearLevelIndex, levelID);
}

void ByteBrewAnalyticsPlatform::Add(std::string_view eventName, std::string_view key,
                                    std::string value) {
    // The entries are searched one by one, since emplace_back on its own would let a key in twice.
    for (const auto& entry : *_tempDictionary) {
        if (entry.first != key) continue;
        SDKLog::Warning(
            "ByteBrew event {0} has the parameter {1} more than once; the first value is kept.",
            eventName, key);
        return;
    }
    _tempDictionary->emplace_back(std::string(key), std::move(value));
}

void ByteBrewAnalyticsPlatform::SendEvent(std::string_view eventName, int readableLinearLevelIndex,
                                          const Parameters* parameters) {
    // An event before start-up still goes out: the map is made on first use.
    if (!_tempDictionary) _tempDictionary = std::make_unique<ByteBrewSdk::StringMap>();
    // The map still holds the previous event's entries, which would otherwise be sent again with
    // this one.
    _tempDictionary->clear();
    // Added first so that it wins: a caller's parameter under the same key is dropped with a
    // warning.
    Add(eventName, LevelIndexKey, std::to_string(readableLinearLevelIndex));
    if (parameters) {
        // This order settles clashes between types: a key "score" with the string "high" and the
        // int 5 goes out as "high".
        for (const auto& [key, value] : parameters->stringVals()) Add(eventName, key, value);
        for (const auto& [key, value] : parameters->intVals())
            Add(eventName, key, std::to_string(value));
        for (const auto& [key, value] : parameters->doubleVals())
            Add(eventName, key, engine::Format::Number(value, "G"));
    }
    sdk_->NewCustomEvent(eventName, *_tempDictionary);
    SDKLog::Info("ByteBrew event sent for {0} (Level:{1}, {2})", eventName,
                 readableLinearLevelIndex, MarketingUtilities::ParamsToString(parameters));
}

}  // namespace VornGames::Marketing::Analytics
