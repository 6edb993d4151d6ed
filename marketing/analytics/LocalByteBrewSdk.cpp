/*
 * Turns each SDK call into one `EventRecord` and appends it to `AnalyticsEventLog`. The object
 * keeps no state between calls, so nothing here checks that `Initialize` came first. Each method
 * fills only the fields its call has and leaves the others as the record was created.
 */
#include "marketing/analytics/LocalByteBrewSdk.h"

#include "marketing/analytics/AnalyticsEventLog.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace VornGames::Marketing::Analytics {

const char* ByteBrewSdk::ProgressionKindName(ProgressionKind kind) {
    switch (kind) {
        case ProgressionKind::Started:
            return "started";
        case ProgressionKind::Completed:
            return "completed";
        case ProgressionKind::Failed:
            return "failed";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "unknown";
}

void LocalByteBrewSdk::Initialize() {
    engine::EventRecord r;
    r.sdk = SdkName;
    r.call = "initialize";
    AnalyticsEventLog::Append(std::move(r));
}

void LocalByteBrewSdk::NewProgressionEvent(ProgressionKind kind, std::string_view level,
                                           std::string_view levelId) {
    engine::EventRecord r;
    r.sdk = SdkName;
    r.call = "progression_event";
    r.name = ProgressionKindName(kind);
    // The SDK takes the level as text; the log keeps it as a number when it is one, so levels
    // sort and compare as numbers.
    std::int64_t number = 0;
    // The whole text must be a number: "12" is stored as 12, while "12a" stops early and an
    // out-of-range number sets `ec`, so both leave `level` unset. The row is appended either way.
    const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), number);
    if (ec == std::errc() && end == level.data() + level.size() && !level.empty()) r.level = number;
    r.levelId = std::string(levelId);
    AnalyticsEventLog::Append(std::move(r));
}

// The level gets no column here; a caller that wants it recorded puts it into the map. An empty
// map is stored as "{}".
void LocalByteBrewSdk::NewCustomEvent(std::string_view name, const StringMap& values) {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) map[key] = value;
    engine::EventRecord r;
    r.sdk = SdkName;
    r.call = "custom_event";
    r.name = std::string(name);
    // Text that is not UTF-8 gets replacement characters, where the default handler would throw.
    r.parameters = map.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    AnalyticsEventLog::Append(std::move(r));
}

}  // namespace VornGames::Marketing::Analytics
