#include "engine/storage/SqliteEventStore.h"

#include "engine/storage/SqliteFileAside.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// The file format other tools (the summary script among them) rely on: keep these texts.
constexpr const char* kCreateSessions =
    "CREATE TABLE IF NOT EXISTS sessions(id INTEGER PRIMARY KEY, started_utc TEXT NOT NULL)";
constexpr const char* kCreateEvents =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, session INTEGER NOT NULL, "
    "frame INTEGER NOT NULL, real_time REAL NOT NULL, sdk TEXT NOT NULL, call TEXT NOT NULL, "
    "name TEXT, level INTEGER, level_id TEXT, parameters TEXT, tx_type TEXT, tx_amount INTEGER, "
    "tx_final_amount INTEGER, tx_source TEXT)";
constexpr const char* kEventColumns[] = {
    "id",      "session",   "frame",           "real_time", "sdk",
    "call",    "name",      "level",           "level_id",  "parameters",
    "tx_type", "tx_amount", "tx_final_amount", "tx_source"};
constexpr const char* kInsertSql =
    "INSERT INTO events(session, frame, real_time, sdk, call, name, level, level_id, parameters, "
    "tx_type, tx_amount, tx_final_amount, tx_source) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";

// A batch this large is written at once instead of waiting for the end of the frame, so a
// caller that appends without frames (a tool, a test) does not grow memory without bound.
constexpr std::size_t kMaxPending = 4096;
// Records kept while another program holds the file's write lock; past this the backlog is
// dropped like a failed write.
constexpr std::size_t kMaxBacklog = 16 * kMaxPending;

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsUnreadableFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Binds text, or NULL for an empty text ("not part of this call").
int BindTextOrNull(sqlite3_stmt* s, int index, const std::string& text) {
    if (text.empty()) return sqlite3_bind_null(s, index);
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return SQLITE_TOOBIG;
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

int BindIntOrNull(sqlite3_stmt* s, int index, const std::optional<std::int64_t>& value) {
    return value ? sqlite3_bind_int64(s, index, *value) : sqlite3_bind_null(s, index);
}

// Resets the statement and drops its bindings on every path: bound text points into records
// that are about to be cleared.
struct StatementUse {
    explicit StatementUse(sqlite3_stmt* s) : s(s) {}
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    sqlite3_stmt* s;
};

// True when the events table has exactly the columns of the format, in order.
bool HasEventColumns(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(events)", -1, &s, nullptr) != SQLITE_OK)
        return false;
    std::size_t count = 0;
    bool ok = true;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        if (count >= std::size(kEventColumns) || !name ||
            std::string_view(name) != kEventColumns[count])
            ok = false;
        ++count;
    }
    sqlite3_finalize(s);
    return ok && count == std::size(kEventColumns);
}

struct Attempt {
    sqlite3* db = nullptr;
    std::string error;
    bool unreadableFile = false;
};

// Opens the file and makes sure it holds (or can hold) the two tables. The caller owns db on
// success; on failure it is closed.
Attempt TryOpen(const fs::path& path, bool inMemory) {
    Attempt a;
    int rc =
        sqlite3_open_v2(path.c_str(), &a.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](const std::string& what) {
        a.error = what + (a.db ? std::string(": ") + sqlite3_errmsg(a.db) : std::string());
        a.unreadableFile = IsUnreadableFile(rc);
        sqlite3_close_v2(a.db);
        a.db = nullptr;
        return a;
    };
    if (rc != SQLITE_OK) return fail("open failed");
    sqlite3_extended_result_codes(a.db, 1);
    sqlite3_busy_timeout(a.db, 200);
    if (sqlite3_db_readonly(a.db, "main") == 1) {
        rc = SQLITE_READONLY;
        return fail("the file is read-only");
    }
    // Reading the schema is the first thing that touches the file's content: a file that is
    // not a database fails here, before anything was written to it.
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(a.db, "SELECT count(*) FROM sqlite_master WHERE name = 'events'", -1,
                            &s, nullptr);
    bool hasEvents = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        hasEvents = rc == SQLITE_ROW && sqlite3_column_int(s, 0) > 0;
        rc = rc == SQLITE_ROW ? SQLITE_OK : sqlite3_errcode(a.db);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) return fail("reading the schema failed");
    if (hasEvents && !HasEventColumns(a.db)) {
        a.error = "its events table does not have the columns of an analytics log";
        a.unreadableFile = true;
        sqlite3_close_v2(a.db);
        a.db = nullptr;
        return a;
    }
    if (!inMemory && (rc = sqlite3_exec(a.db, "PRAGMA journal_mode=WAL", nullptr, nullptr,
                                        nullptr)) != SQLITE_OK)
        return fail("setting WAL mode failed");
    // NORMAL under WAL: a commit survives the game being killed; only power loss may drop the
    // last frames, which an analytics log can afford.
    if ((rc = sqlite3_exec(a.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
        return fail("setting the sync mode failed");
    if ((rc = sqlite3_exec(a.db, kCreateSessions, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail("creating the sessions table failed");
    if ((rc = sqlite3_exec(a.db, kCreateEvents, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail("creating the events table failed");
    return a;
}

}  // namespace

SqliteEventStore::SqliteEventStore(fs::path path, sqlite3* db) : path_(std::move(path)), db_(db) {}

SqliteEventStore::~SqliteEventStore() {
    Flush();
    for (sqlite3_stmt* s : {insert_, begin_, commit_, rollback_}) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

fs::path SqliteEventStore::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "blastlane" / "analytics.db";
    if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / "blastlane" / "analytics.db";
    return {};
}

fs::path SqliteEventStore::PathForSave(const fs::path& savePath) {
    if (savePath.empty()) return {};
    if (savePath.filename() == "save.db" && savePath.parent_path() == DefaultPath().parent_path())
        return DefaultPath();
    fs::path p = savePath;
    p.replace_extension(".analytics.db");
    return p;
}

SqliteEventStore::OpenResult SqliteEventStore::Open(const fs::path& path) {
    OpenResult result;
    if (path.empty()) {
        result.error = "Analytics store: no file path";
        return result;
    }
    const std::string where = "Analytics store '" + path.string() + "': ";
    const bool inMemory = path == ":memory:";
    std::error_code ec;
    if (!inMemory) {
        if (const fs::path folder = path.parent_path(); !folder.empty()) {
            fs::create_directories(folder, ec);
            if (ec) {
                result.error =
                    where + "cannot create the folder '" + folder.string() + "': " + ec.message();
                return result;
            }
        }
        if (fs::is_directory(path, ec)) {
            result.error = where + "the path is a folder";
            return result;
        }
    }
    Attempt attempt = TryOpen(path, inMemory);
    if (!attempt.db && attempt.unreadableFile && !inMemory) {
        fs::path target;
        std::string moveError;
        if (!SqliteFileAside::MoveAside(path, target, moveError)) {
            result.error =
                where + "the file is unreadable (" + attempt.error + ") and " + moveError;
            return result;
        }
        Log::Error(
            "Analytics store: '{}' is unreadable ({}); moved it to '{}' and started a new log",
            path.string(), attempt.error, target.string());
        attempt = TryOpen(path, inMemory);
    }
    if (!attempt.db) {
        result.error = where + "cannot open it: " + attempt.error;
        return result;
    }
    std::unique_ptr<SqliteEventStore> store(new SqliteEventStore(path, attempt.db));
    std::string error;
    if (!store->Prepare(error)) {
        result.error = where + "cannot use it: " + error;
        return result;
    }
    result.store = std::move(store);
    return result;
}

bool SqliteEventStore::Prepare(std::string& error) {
    struct Entry {
        sqlite3_stmt** target;
        const char* sql;
    };
    for (const Entry& e : {Entry{&insert_, kInsertSql}, Entry{&begin_, "BEGIN"},
                           Entry{&commit_, "COMMIT"}, Entry{&rollback_, "ROLLBACK"}}) {
        if (sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.target, nullptr) !=
            SQLITE_OK) {
            error = std::string("preparing a statement failed: ") + sqlite3_errmsg(db_);
            return false;
        }
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO sessions(started_utc) VALUES(?1)", -1, &s, nullptr) !=
        SQLITE_OK) {
        error = std::string("preparing the session row failed: ") + sqlite3_errmsg(db_);
        return false;
    }
    const std::string started = SqliteFileAside::UtcNow("%Y-%m-%dT%H:%M:%SZ");
    sqlite3_bind_text(s, 1, started.c_str(), -1, SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    if (!ok) {
        error = std::string("writing the session row failed: ") + sqlite3_errmsg(db_);
        return false;
    }
    sessionId_ = sqlite3_last_insert_rowid(db_);
    // From now on a write never waits for another program's lock: a frame must not stall on
    // it. A busy file keeps the records for a later frame instead.
    sqlite3_busy_timeout(db_, 0);
    return true;
}

void SqliteEventStore::Append(const EventRecord& record) {
    pending_.push_back(record);
    if (pending_.size() % kMaxPending == 0) Flush();
}

void SqliteEventStore::Flush() {
    if (pending_.empty()) return;
    std::string error;
    bool busy = false;
    const bool ok = WriteBatch(error, busy);
    if (!ok && busy && pending_.size() <= kMaxBacklog) {
        // Another program (a tool, a second copy of the game) is writing the file: the records
        // wait for a later frame.
        if (!waiting_)
            Log::Warning(
                "Analytics store: '{}' is being written by another program; events wait "
                "in memory",
                path_.string());
        waiting_ = true;
        return;
    }
    waiting_ = false;
    if (ok) writtenCount_ += static_cast<std::int64_t>(pending_.size());
    // Written or not, the batch is done with: a store that keeps failing must not keep a
    // growing backlog in memory.
    pending_.clear();
    ReportWrite(ok, error);
}

bool SqliteEventStore::WriteBatch(std::string& error, bool& busy) {
    auto step = [&](sqlite3_stmt* s) {
        StatementUse use(s);
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        if (!done) busy = busy || IsBusy(sqlite3_errcode(db_));
        return done;
    };
    if (!step(begin_)) {
        error = std::string("starting a transaction failed: ") + sqlite3_errmsg(db_);
        return false;
    }
    for (const EventRecord& r : pending_) {
        StatementUse use(insert_);
        int rc = sqlite3_bind_int64(insert_, 1, sessionId_);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(insert_, 2, r.frame);
        if (rc == SQLITE_OK) rc = sqlite3_bind_double(insert_, 3, r.realTime);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(insert_, 4, r.sdk.c_str(), -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(insert_, 5, r.call.c_str(), -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = BindTextOrNull(insert_, 6, r.name);
        if (rc == SQLITE_OK) rc = BindIntOrNull(insert_, 7, r.level);
        if (rc == SQLITE_OK) rc = BindTextOrNull(insert_, 8, r.levelId);
        if (rc == SQLITE_OK) rc = BindTextOrNull(insert_, 9, r.parameters);
        if (rc == SQLITE_OK) rc = BindTextOrNull(insert_, 10, r.transactionType);
        if (rc == SQLITE_OK) rc = BindIntOrNull(insert_, 11, r.transactionAmount);
        if (rc == SQLITE_OK) rc = BindIntOrNull(insert_, 12, r.transactionFinalAmount);
        if (rc == SQLITE_OK) rc = BindTextOrNull(insert_, 13, r.transactionSource);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(insert_) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
        if (rc != SQLITE_OK) {
            error = std::string("writing an event failed: ") + sqlite3_errstr(rc);
            busy = IsBusy(rc);
            step(rollback_);
            return false;
        }
    }
    if (!step(commit_)) {
        error = std::string("committing failed: ") + sqlite3_errmsg(db_);
        step(rollback_);
        return false;
    }
    return true;
}

void SqliteEventStore::ReportWrite(bool ok, const std::string& error) {
    if (ok) {
        if (failing_) Log::Info("Analytics store: '{}' is written again", path_.string());
        failing_ = false;
        return;
    }
    // One line per run of failures: a full disk must not fill the log once a frame as well.
    if (!failing_)
        Log::Error("Analytics store: '{}': {}; events are dropped until a write works again",
                   path_.string(), error);
    failing_ = true;
}

}  // namespace engine
