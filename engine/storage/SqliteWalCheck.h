#pragma once
// Telling whether the write-ahead log next to an SQLite file was written for that file.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

/// Reads `<path>-wal` (SQLite's WAL format: a 32-byte header, then frames of a 24-byte header
/// and one page) without opening the database, so a log that SQLite would replay into the wrong
/// file is found before it is replayed. SQLite itself replays any log whose frames carry valid
/// checksums, whatever database wrote them.
class SqliteWalCheck {
public:
    /// True when `<path>-wal` holds committed frames that cannot belong to the file at `path`:
    /// there is no database (or no database header) for them, the log's page size is not the
    /// file's, or a copy of page 1 in the log has another application id than the file (the
    /// file's id may still be 0 where the log marks it as `ownApplicationId`). `reason` then says
    /// which, in a few words. A missing, empty or invalid log (one SQLite would discard) is not
    /// foreign.
    static bool IsForeign(const std::filesystem::path& path, std::uint32_t ownApplicationId,
                          std::string& reason);
};

}  // namespace engine
