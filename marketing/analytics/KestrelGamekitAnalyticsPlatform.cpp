/*
 * Turns game events into calls on the SDK client held in `sdk_` and writes an info line after each
 * one. The three level methods funnel into `Level`, which converts the parameters through
 * `KestrelHelper`, adds the level id and picks the SDK call. Custom events take the same
 * conversion but keep the difference between no bag and an empty one. Transactions pass straight
 * through, since they carry no bag.
 */
#include "marketing/analytics/KestrelGamekitAnalyticsPlatform.h"

#include "marketing/MarketingUtilities.h"
#include "marketing/SDKLog.h"
#include "marketing/analytics/KestrelHelper.h"
#include "marketing/analytics/LocalKestrelGamekitSdk.h"

namespace VornGames::Marketing::Analytics {
namespace {

using Utilities::MarketingUtilities;
using Utilities::SDKLog;

}  // namespace

KestrelGamekitAnalyticsPlatform::KestrelGamekitAnalyticsPlatform()
    : KestrelGamekitAnalyticsPlatform(nullptr) {}

// The default constructor delegates here with null, so after either constructor `sdk_` holds a
// client and the send methods use it without a null check.
KestrelGamekitAnalyticsPlatform::KestrelGamekitAnalyticsPlatform(
    std::unique_ptr<KestrelGamekitSdk> sdk)
    : sdk_(sdk ? std::move(sdk) : std::make_unique<LocalKestrelGamekitSdk>()) {}

KestrelGamekitAnalyticsPlatform::~KestrelGamekitAnalyticsPlatform() = default;

// Shared path of the three level events; `call` picks both the SDK method and the word in the log
// line.
void KestrelGamekitAnalyticsPlatform::Level(LevelCall call, int level, std::string_view levelID,
                                            const Parameters* parameters) {
    // A null `parameters` converts to nothing, so an empty bag takes its place and the level id
    // still has somewhere to go.
    KestrelParameters bag =
        KestrelHelper::ConvertForKestrel(parameters).value_or(KestrelParameters{});
    // Set after the conversion, so a text value the caller stored under the same key is replaced
    // by `levelID`. An integer or double under that key stays, because each type has its own keys.
    bag.Set("level_id", levelID);
    const char* label = "Started";
    switch (call) {
        case LevelCall::Started:
            sdk_->LevelStarted(level, bag);
            break;
        case LevelCall::Completed:
            sdk_->LevelCompleted(level, bag);
            label = "Completed";
            break;
        case LevelCall::Failed:
            sdk_->LevelFailed(level, bag);
            label = "Failed";
            break;
    }
    // Logs the caller's parameters, not the converted bag, so the added "level_id" shows up only
    // as the separate LevelID value.
    SDKLog::Info("Kestrel event sent for Level {0} (Level:{1}, LevelID:{2}, {3})", label, level,
                 levelID, MarketingUtilities::ParamsToString(parameters));
}

void KestrelGamekitAnalyticsPlatform::LevelStarted(int readableLinearLevelIndex,
                                                   std::string_view levelID,
                                                   const Parameters* parameters) {
    Level(LevelCall::Started, readableLinearLevelIndex, levelID, parameters);
}

void KestrelGamekitAnalyticsPlatform::LevelCompleted(int readableLinearLevelIndex,
                                                     std::string_view levelID,
                                                     const Parameters* parameters) {
    Level(LevelCall::Completed, readableLinearLevelIndex, levelID, parameters);
}

void KestrelGamekitAnalyticsPlatform::LevelFailed(int readableLinearLevelIndex,
                                                  std::string_view levelID,
                                                  const Parameters* parameters) {
    Level(LevelCall::Failed, readableLinearLevelIndex, levelID, parameters);
}

void KestrelGamekitAnalyticsPlatform::SendEvent(std::string_view eventName,
                                                int readableLinearLevelIndex,
                                                const Parameters* parameters) {
    const auto bag = KestrelHelper::ConvertForKestrel(parameters);
    // The pointer refers to a local bag and is valid only during this call; a client that needs
    // the values later has to copy them. Null parameters arrive as a null bag, while an empty
    // `Parameters` arrives as an empty bag.
    sdk_->CustomEvent(eventName, readableLinearLevelIndex, bag ? &*bag : nullptr);
    SDKLog::Info("Kestrel event sent for {0} (Level:{1}, {2})", eventName, readableLinearLevelIndex,
                 MarketingUtilities::ParamsToString(parameters));
}

void KestrelGamekitAnalyticsPlatform::Transaction(std::string_view type, int level,
                                                  std::int64_t amount, std::int64_t finalAmount,
                                                  std::string_view source) {
    sdk_->Transaction(type, level, amount, finalAmount, source);
    SDKLog::Info(
        "Kestrel transaction event sent (Type:{0}, Level:{1}, Amount:{2}, FinalAmount:{3}, "
        "Source:{4})",
        type, level, amount, finalAmount, source);
}

}  // namespace VornGames::Marketing::Analytics
