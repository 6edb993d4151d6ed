#pragma once
// The save file: a KeyValueStore in one SQLite file that other tools can read.

#include "engine/core/FrameSystem.h"
#include "engine/storage/KeyValueStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// KeyValueStore in an SQLite file with the fixed table
/// `kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK(type IN ('int','float','string')),
/// value NOT NULL)`, in WAL mode. Each set or delete is its own transaction, committed before it
/// returns. Reads are served from a copy loaded at open and updated by every successful write, so a
/// read costs no file access; the store assumes it is the file's only writer while open (other
/// tools may read it at any time, and may write it while the game is not running). A file that is
/// not a readable store is moved aside to `<path>.corrupt-<UTC timestamp>` (with one error line)
/// and a new store starts in its place, and so is a file whose `-wal` log was written for another
/// database; a file or folder that cannot be used is an error from Open and nothing is moved.
///
/// One process at a time: Open takes an exclusive lock on `<path>.lock` (released when the store
/// closes or the process dies), so a second copy of the game is refused instead of sharing the
/// save. Another program (a database tool) may still hold the file's write lock for a while: a
/// set or delete made then is accepted into memory (reads see it at once), one warning says so,
/// and the waiting changes are written at the end of each frame once the file is free, without
/// waiting in the frame. PendingWriteCount tells what is still waiting.
class SqliteKeyValueStore final : public KeyValueStore, public FrameSystem {
public:
    /// SQLite application id written into every save's header ("BLSV"). A write-ahead log
    /// next to the file is replayed only when its copies of the header carry the file's id.
    static constexpr std::uint32_t kApplicationId = 0x424C5356;

    /// How the store talks to SQLite.
    struct Options {
        /// Sync the log file on every commit (survives power loss, costs a disk flush per set).
        /// Off, a commit still survives the game crashing or being killed.
        bool syncEveryCommit = false;
        /// How long a write waits for another process holding the file's write lock, in
        /// milliseconds, before its change is kept waiting in memory. 0: never wait in a frame.
        int busyTimeoutMs = 0;
    };

    /// What Open gives back: a store, or the reason there is none.
    struct OpenResult {
        /// The open store; null when opening failed.
        std::unique_ptr<SqliteKeyValueStore> store;
        /// Why opening failed (names the path); empty on success.
        std::string error;
        /// True when a store was opened.
        explicit operator bool() const { return store != nullptr; }
    };

    /// Opens or creates the store at path with default options, creating missing folders.
    static OpenResult Open(const std::filesystem::path& path);
    /// Opens or creates the store at path with the given options, creating missing folders.
    static OpenResult Open(const std::filesystem::path& path, const Options& options);

    /// `$XDG_DATA_HOME/blastlane/save.db`, else `$HOME/.local/share/blastlane/save.db`; empty
    /// when neither variable gives an absolute folder.
    static std::filesystem::path DefaultSavePath();

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    /// The file this store writes.
    const std::filesystem::path& Path() const { return path_; }

    [[nodiscard]] bool SetInt(std::string_view key, int value) override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    [[nodiscard]] bool SetFloat(std::string_view key, float value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    [[nodiscard]] bool SetString(std::string_view key, std::string_view value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool HasKey(std::string_view key) const override;
    [[nodiscard]] bool DeleteKey(std::string_view key) override;
    [[nodiscard]] bool DeleteAll() override;
    int PendingWriteCount() const override;
    bool FlushPendingWrites(int timeoutMs) override;

    /// End of each frame: writes the waiting changes when the file is free again.
    void EndFrame() override;

private:
    struct Attempt;
    /// A row whose value does not fit its type (written by another tool): the key exists, every
    /// read of it gives the default.
    struct Unreadable {};
    using Value = std::variant<Unreadable, int, float, std::string>;

    SqliteKeyValueStore(std::filesystem::path path, sqlite3* db);
    static Attempt TryOpen(const std::filesystem::path& path, const Options& options);
    bool PrepareStatements(std::string& error);
    int LoadValues();
    template <typename BindValue>
    bool Write(std::string_view key, const char* type, BindValue bindValue, Value value);
    /// Keeps a change (nullopt: delete) waiting for the file, visible to reads at once.
    void Queue(std::string_view key, std::optional<Value> value);
    void ReportBusy();
    bool HasPending() const { return pendingDeleteAll_ || !pending_.empty(); }

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* updateValue_ = nullptr;  // a key keeping its type: only the value changes
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt: delete
    bool pendingDeleteAll_ = false;  // runs before the pending entries
    bool busyReported_ = false;
    bool flushFailureReported_ = false;
    int busyTimeoutMs_ = 0;
    int lockFd_ = -1;
};

}  // namespace engine
