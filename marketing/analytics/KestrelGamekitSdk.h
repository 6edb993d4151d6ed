#pragma once
// The calls the game makes into the publisher SDK's analytics side.

#include "marketing/analytics/KestrelParameters.h"

#include <cstdint>
#include <string_view>

namespace VornGames::Marketing::Analytics {

/// The publisher SDK's analytics calls as the game uses them. A null bag means none.
class KestrelGamekitSdk {
public:
    /// Clients are owned by their platform.
    virtual ~KestrelGamekitSdk() = default;
    /// A level was started.
    virtual void LevelStarted(int level, const KestrelParameters& parameters) = 0;
    /// A level was completed.
    virtual void LevelCompleted(int level, const KestrelParameters& parameters) = 0;
    /// A level was failed.
    virtual void LevelFailed(int level, const KestrelParameters& parameters) = 0;
    /// A custom event in a level, with or without a bag.
    virtual void CustomEvent(std::string_view name, int level,
                             const KestrelParameters* parameters) = 0;
    /// A currency transaction.
    virtual void Transaction(std::string_view type, int level, std::int64_t amount,
                             std::int64_t finalAmount, std::string_view source) = 0;
};

}  // namespace VornGames::Marketing::Analytics
