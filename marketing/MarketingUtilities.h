#pragma once
// Helpers shared by the marketing managers.

#include <string>

namespace VornGames::Marketing {
class Parameters;
}

namespace VornGames::Marketing::Utilities {

/// Text helpers for the marketing log lines. Main thread only: the helpers share one buffer.
class MarketingUtilities {
public:
    /// One-line text of a bag: every entry as "key:value", text values first, then integers,
    /// then doubles, joined by ", " ("a:x, b:2"). Null or a bag without values gives "". The
    /// free string is not part of the text. Doubles use the invariant general format.
    static std::string ParamsToString(const Parameters* parameters);
    /// "True" or "False", the way the library's log lines print flags.
    static const char* BoolText(bool value) { return value ? "True" : "False"; }
};

}  // namespace VornGames::Marketing::Utilities
