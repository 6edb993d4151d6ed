#pragma once
// One row of the local analytics event log: which service received which call, when, and with
// what values.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

/// A call one analytics service received, in that service's own terms. Empty optionals and
/// empty texts are stored as NULL, so a reader can tell "not part of this call" from "0".
struct EventRecord {
    /// Frame count when the call was made.
    std::int64_t frame = 0;
    /// Real seconds since the application started (keeps running while the game is paused).
    double realTime = 0.0;
    /// The service that received the call ("ByteBrew", "Kestrel", ...).
    std::string sdk;
    /// The service's call ("progression_event", "custom_event", "level_started", ...).
    std::string call;
    /// Event name or kind; empty for calls without one.
    std::string name;
    /// Level number the call carries, when it carries one.
    std::optional<std::int64_t> level;
    /// Level id the call carries; empty for none.
    std::string levelId;
    /// The call's parameters as one JSON object text; empty for none.
    std::string parameters;
    /// Transaction type ("money"); empty for calls that are not transactions.
    std::string transactionType;
    /// Transaction change, whole units.
    std::optional<std::int64_t> transactionAmount;
    /// Transaction amount after the change, whole units.
    std::optional<std::int64_t> transactionFinalAmount;
    /// Where the transaction's money came from; empty for none.
    std::string transactionSource;
};

}  // namespace engine
