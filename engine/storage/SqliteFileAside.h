#pragma once
// Moving an unusable SQLite file out of the way, shared by the save and the analytics log.

#include <filesystem>
#include <string>

namespace engine {

/// File operations on an SQLite database together with its companion files (-wal, -shm,
/// -journal), which belong to it and must move with it: a log file left behind would be
/// replayed into the new database that takes the old one's place.
class SqliteFileAside {
public:
    /// `path` with `suffix` appended to its file name ("save.db" + ".lock").
    static std::filesystem::path WithSuffix(const std::filesystem::path& path,
                                            const std::string& suffix);
    /// The current UTC time as `format` (strftime) gives it.
    static std::string UtcNow(const char* format);
    /// Moves the file and its companions to `<path>.corrupt-<UTC timestamp>[-n]`, keeping
    /// SQLite's naming so the set still opens together. False, with `error` set, when the file
    /// or a companion could not be moved (a companion that cannot move is removed instead).
    static bool MoveAside(const std::filesystem::path& path, std::filesystem::path& target,
                          std::string& error);
};

}  // namespace engine
