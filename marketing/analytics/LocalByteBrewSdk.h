#pragma once
// The analytics SDK's stand-in on this device: every call goes into the local event log.

#include "marketing/analytics/ByteBrewSdk.h"

namespace VornGames::Marketing::Analytics {

/// Records each call as an "ByteBrew" row of the event log: "initialize", "progression_event"
/// (name = the kind, level, level id) and "custom_event" (name, parameters = the map as one
/// JSON object of texts).
class LocalByteBrewSdk final : public ByteBrewSdk {
public:
    /// Service name in the log.
    static constexpr const char* SdkName = "ByteBrew";

    /// Records the start-up.
    void Initialize() override;
    /// Records the progression event.
    void NewProgressionEvent(ProgressionKind kind, std::string_view level,
                             std::string_view levelId) override;
    /// Records the custom event with its map.
    void NewCustomEvent(std::string_view name, const StringMap& values) override;
};

}  // namespace VornGames::Marketing::Analytics
