#pragma once
// Verbosity of the marketing library's logger.

#include <cstdint>

namespace VornGames::Marketing::Utilities {

/// How much the marketing logger prints. The logger compares the numeric value, so a level
/// prints its own lines and every line of a lower value (3 prints warnings and errors).
enum class LogLevel : std::int32_t { None = 0, Error = 1, Warning = 2, Info = 4, Debug = 8 };

}  // namespace VornGames::Marketing::Utilities
