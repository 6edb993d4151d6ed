#pragma once
// The analytics event log in an SQLite file of its own, written once per frame.

#include "engine/core/FrameSystem.h"
#include "engine/storage/EventStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// EventStore in an SQLite file (WAL mode) with two tables other tools read:
/// `sessions(id INTEGER PRIMARY KEY, started_utc TEXT NOT NULL)`, one row per run, and
/// `events(id INTEGER PRIMARY KEY, session INTEGER NOT NULL, frame INTEGER NOT NULL,
/// real_time REAL NOT NULL, sdk TEXT NOT NULL, call TEXT NOT NULL, name TEXT, level INTEGER,
/// level_id TEXT, parameters TEXT, tx_type TEXT, tx_amount INTEGER, tx_final_amount INTEGER,
/// tx_source TEXT)`. Appended records wait in memory and are written in one transaction at the
/// end of the frame (a Plinko run pays many times a second; one commit per payment would cost a
/// disk sync each). Every value goes through bound statements. A write never waits for another
/// program's lock: while the file is busy the records wait in memory for a later frame (up to a
/// cap). A write that fails otherwise is logged once, its records are dropped, and later frames
/// try again; nothing here stops the game. A
/// file that is not a readable database is moved aside to `<path>.corrupt-<UTC timestamp>` and
/// a new log starts, as the save file does.
class SqliteEventStore final : public EventStore, public FrameSystem {
public:
    /// What Open gives back: a store, or the reason there is none.
    struct OpenResult {
        /// The open store; null when opening failed.
        std::unique_ptr<SqliteEventStore> store;
        /// Why opening failed (names the path); empty on success.
        std::string error;
        /// True when a store was opened.
        explicit operator bool() const { return store != nullptr; }
    };

    /// Opens or creates the log at path (creating missing folders) and starts a new session
    /// in it. ":memory:" opens a log that lives only as long as the store.
    static OpenResult Open(const std::filesystem::path& path);

    /// Default log beside the default save: `$XDG_DATA_HOME/blastlane/analytics.db`, else
    /// `$HOME/.local/share/blastlane/analytics.db`; empty when neither gives an absolute folder.
    static std::filesystem::path DefaultPath();
    /// The log that belongs to a save file: `analytics.db` beside the default save, otherwise
    /// the save's name with `.analytics.db` in place of its extension (two saves in one folder
    /// keep two logs).
    static std::filesystem::path PathForSave(const std::filesystem::path& savePath);

    /// Writes what is still waiting, then closes the file.
    ~SqliteEventStore() override;
    /// One connection per log: not copyable.
    SqliteEventStore(const SqliteEventStore&) = delete;
    /// Not assignable either.
    SqliteEventStore& operator=(const SqliteEventStore&) = delete;

    /// Keeps the record for the end-of-frame write (or writes at once past a large batch).
    void Append(const EventRecord& record) override;
    /// Writes every waiting record in one transaction.
    void Flush() override;
    /// Id of this run's row in `sessions`.
    std::int64_t SessionId() const override { return sessionId_; }

    /// End of the frame: writes the frame's records.
    void EndFrame() override { Flush(); }

    /// The file this store writes.
    const std::filesystem::path& Path() const { return path_; }
    /// Records appended but not yet written.
    std::size_t PendingCount() const { return pending_.size(); }
    /// Records written to the file by this store (this session).
    std::int64_t WrittenCount() const { return writtenCount_; }
    /// True while the last write failed (cleared by the next one that works).
    bool IsFailing() const { return failing_; }

private:
    SqliteEventStore(std::filesystem::path path, sqlite3* db);
    bool Prepare(std::string& error);
    bool WriteBatch(std::string& error, bool& busy);
    void ReportWrite(bool ok, const std::string& error);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::int64_t sessionId_ = 0;
    std::vector<EventRecord> pending_;
    bool failing_ = false;
    bool waiting_ = false;
    std::int64_t writtenCount_ = 0;
};

}  // namespace engine
