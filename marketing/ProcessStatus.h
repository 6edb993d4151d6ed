#pragma once
// Initialisation status shared by every marketing manager and platform.

#include <cstdint>

namespace VornGames::Marketing {

/// Where a manager or platform is in its start-up.
enum class ProcessStatus : std::int32_t { None = 0, Working = 1, Done = 2, Failed = 3 };

/// Name of a status as log lines print it ("None", "Working", "Done", "Failed").
const char* ProcessStatusName(ProcessStatus status);

}  // namespace VornGames::Marketing
