#pragma once
// The calls the game makes into the analytics service's SDK.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VornGames::Marketing::Analytics {

/// The analytics SDK as the game uses it: start-up, progression events and custom events with
/// a text map. Its map forbids duplicate keys; callers send each key once.
class ByteBrewSdk {
public:
    /// Kind of a progression event.
    enum class ProgressionKind { Started, Completed, Failed };
    /// A custom event's values, in the order they were added; keys are unique.
    using StringMap = std::vector<std::pair<std::string, std::string>>;

    /// Clients are owned by their platform.
    virtual ~ByteBrewSdk() = default;
    /// Starts the SDK.
    virtual void Initialize() = 0;
    /// A progression event: its kind, the level as text and the level's id.
    virtual void NewProgressionEvent(ProgressionKind kind, std::string_view level,
                                     std::string_view levelId) = 0;
    /// A custom event with its values.
    virtual void NewCustomEvent(std::string_view name, const StringMap& values) = 0;

    /// "started", "completed" or "failed".
    static const char* ProgressionKindName(ProgressionKind kind);
};

}  // namespace VornGames::Marketing::Analytics
