/*
 * Writes each SDK call as one row of `AnalyticsEventLog`, with the bag stored as JSON text. The
 * three level calls differ only in their call name and share `RecordLevel`; custom events and
 * transactions fill their own columns. Bags are read during the call and no reference to them is
 * kept.
 */
#include "marketing/analytics/LocalKestrelGamekitSdk.h"

#include "marketing/analytics/AnalyticsEventLog.h"

namespace VornGames::Marketing::Analytics {
namespace {

// `call` becomes the row's call name, which is what tells start, completion and failure apart.
void RecordLevel(const char* call, int level, const KestrelParameters& parameters) {
    engine::EventRecord r;
    r.sdk = LocalKestrelGamekitSdk::SdkName;
    r.call = call;
    r.level = level;
    // The publisher SDK carries the level id inside the bag; the log lifts it into its own
    // column as well, so levels can be told apart without reading the JSON.
    for (const auto& [key, value] : parameters.Strings())
        if (key == "level_id") r.levelId = value;
    r.parameters = parameters.ToJson();
    AnalyticsEventLog::Append(std::move(r));
}

}  // namespace

void LocalKestrelGamekitSdk::LevelStarted(int level, const KestrelParameters& parameters) {
    RecordLevel("level_started", level, parameters);
}

void LocalKestrelGamekitSdk::LevelCompleted(int level, const KestrelParameters& parameters) {
    RecordLevel("level_completed", level, parameters);
}

void LocalKestrelGamekitSdk::LevelFailed(int level, const KestrelParameters& parameters) {
    RecordLevel("level_failed", level, parameters);
}

void LocalKestrelGamekitSdk::CustomEvent(std::string_view name, int level,
                                         const KestrelParameters* parameters) {
    engine::EventRecord r;
    r.sdk = SdkName;
    r.call = "custom_event";
    r.name = std::string(name);
    r.level = level;
    // A null bag leaves `parameters` untouched, while an empty bag is stored as "{}", so the log
    // can tell the two apart.
    if (parameters) r.parameters = parameters->ToJson();
    AnalyticsEventLog::Append(std::move(r));
}

// The level goes into the same column as for the other events; the other four values have
// transaction columns of their own, so no JSON is written.
void LocalKestrelGamekitSdk::Transaction(std::string_view type, int level, std::int64_t amount,
                                         std::int64_t finalAmount, std::string_view source) {
    engine::EventRecord r;
    r.sdk = SdkName;
    r.call = "transaction";
    r.level = level;
    r.transactionType = std::string(type);
    r.transactionAmount = amount;
    r.transactionFinalAmount = finalAmount;
    r.transactionSource = std::string(source);
    AnalyticsEventLog::Append(std::move(r));
}

}  // namespace VornGames::Marketing::Analytics
