// A benchmark's scratch file in the temporary folder, named per process so two benchmark runs
// on one machine never share a save.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace bench {

/// `<temp>/blastlane-bench-<pid>-<name>`.
inline std::filesystem::path BenchTempFile(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           ("blastlane-bench-" + std::to_string(::getpid()) + "-" + std::string(name));
}

}  // namespace bench
