#pragma once
// Turns the library's parameter bags into the publisher SDK's.

#include "marketing/analytics/KestrelParameters.h"

#include <optional>

namespace VornGames::Marketing {
class Parameters;
}

namespace VornGames::Marketing::Analytics {

/// Conversions for the publisher SDK.
class KestrelHelper {
public:
    /// A new SDK bag with every text, then integer, then double value under its own key and
    /// type, and the free string; nothing for a null bag.
    static std::optional<KestrelParameters> ConvertForKestrel(const Parameters* parameters);
};

}  // namespace VornGames::Marketing::Analytics
