#include "engine/storage/SqliteKeyValueStore.h"

#include "engine/storage/SqliteFileAside.h"
#include "engine/storage/SqliteWalCheck.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// The file format other tools rely on: keep this text exactly.
constexpr const char* kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK(type IN "
    "('int','float','string')), value NOT NULL)";

constexpr const char* kSetSql =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
// A key that keeps its type only needs its value replaced. The row's type stays as it is, so
// SQLite skips the table's type check, which it runs through a temporary table of the three type
// names on every insert or type change (that check costs most of a set's time). ?2 is unused: the
// value binds as ?3 in both statements.
constexpr const char* kUpdateValueSql = "UPDATE kv SET value = ?3 WHERE key = ?1";
constexpr const char* kLoadSql = "SELECT key, type, value FROM kv";
constexpr const char* kDeleteSql = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM kv";
constexpr const char* kSetApplicationIdSql =
    "PRAGMA application_id = 1112298326";  // kApplicationId
static_assert(SqliteKeyValueStore::kApplicationId == 1112298326u);

// Result codes that mean the file itself is bad, as opposed to the folder, permissions, disk
// space or another process: only these make us move the file aside.
bool IsUnreadableFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Another connection holds the write lock: the change can wait, nothing is wrong with it.
bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Resets a statement and drops its bindings when leaving the scope, on every path: the bound text
// points into the caller's strings, and a statement left mid-step would hold its transaction.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s_;
};

// Binds text by pointer: the statement is stepped and reset before the caller's text goes away.
// An empty view may have a null pointer, which SQLite would bind as NULL.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return SQLITE_TOOBIG;
    return sqlite3_bind_text(s, index, text.data() ? text.data() : "",
                             static_cast<int>(text.size()), SQLITE_STATIC);
}

bool Exec(sqlite3* db, const char* sql, int& rc) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// First column of the first row of a one-row query (PRAGMA results); empty when none.
bool QueryText(sqlite3* db, const char* sql, std::string& out, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(s);
    out.clear();
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(s, 0))
            out = reinterpret_cast<const char*>(t);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else {
        rc = sqlite3_errcode(db);  // extended code of the failed step
    }
    sqlite3_finalize(s);
    return rc == SQLITE_OK;
}

// Checks that an existing kv table has the columns the format fixes (key as primary key).
bool HasExpectedColumns(sqlite3* db, int& rc) {
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &s, nullptr);
    if (rc != SQLITE_OK) return false;
    const char* expected[] = {"key", "type", "value"};
    int count = 0;
    bool ok = true;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const bool primaryKey = sqlite3_column_int(s, 5) != 0;
        if (count >= 3 || !name || std::string_view(name) != expected[count] ||
            primaryKey != (count == 0))
            ok = false;
        ++count;
    }
    rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    sqlite3_finalize(s);
    return rc == SQLITE_OK && ok && count == 3;
}

}  // namespace

// Outcome of one try at opening: a store, or an error and whether the file itself is to blame.
struct SqliteKeyValueStore::Attempt {
    std::unique_ptr<SqliteKeyValueStore> store;
    std::string error;
    bool unreadableFile = false;
};

SqliteKeyValueStore::SqliteKeyValueStore(fs::path path, sqlite3* db)
    : path_(std::move(path)), db_(db) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // A last try; the program's exit (app::WritePendingSave) is where a loss is reported.
    if (HasPending()) FlushPendingWrites(0);
    for (sqlite3_stmt* s : {set_, updateValue_, delete_, deleteAll_}) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
    if (lockFd_ >= 0) ::close(lockFd_);
}

fs::path SqliteKeyValueStore::DefaultSavePath() {
    // Relative values are to be ignored, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "blastlane" / "save.db";
    if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / "blastlane" / "save.db";
    return {};
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::Open(const fs::path& path) {
    return Open(path, Options{});
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::Open(const fs::path& path,
                                                          const Options& options) {
    OpenResult result;
    if (path.empty()) {
        result.error = "Save store: no save file path (neither XDG_DATA_HOME nor HOME is set)";
        return result;
    }
    std::error_code ec;
    const fs::path folder = path.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            result.error = "Save store: cannot create the save folder '" + folder.string() +
                           "': " + ec.message();
            return result;
        }
    }
    if (fs::is_directory(path, ec)) {
        result.error = "Save store: the save path '" + path.string() + "' is a folder";
        return result;
    }

    // One copy of the game per save: two would overwrite each other's progress.
    const fs::path lockPath = SqliteFileAside::WithSuffix(path, ".lock");
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        result.error = "Save store: cannot create the lock file '" + lockPath.string() + "'";
        return result;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd);
        result.error = "Save store: '" + path.string() +
                       "' is in use by another copy of the game; close it or pass --save with "
                       "another file";
        return result;
    }

    // SQLite replays whatever log lies next to the file; one written for another database would
    // silently replace (or scramble) this one's pages, so such a set counts as unreadable.
    Attempt attempt;
    if (std::string walProblem; SqliteWalCheck::IsForeign(path, kApplicationId, walProblem)) {
        attempt.error = walProblem;
        attempt.unreadableFile = true;
    } else {
        attempt = TryOpen(path, options);
    }
    if (!attempt.store && attempt.unreadableFile) {
        fs::path target;
        std::string moveError;
        if (!SqliteFileAside::MoveAside(path, target, moveError)) {
            result.error = "Save store: '" + path.string() + "' is unreadable (" + attempt.error +
                           ") and " + moveError;
            return result;
        }
        Log::Error("Save store: '{}' is unreadable ({}); moved it to '{}' and started a new store",
                   path.string(), attempt.error, target.string());
        attempt = TryOpen(path, options);
    }
    if (!attempt.store) {
        ::close(lockFd);
        result.error = "Save store: cannot open '" + path.string() + "': " + attempt.error;
        return result;
    }
    result.store = std::move(attempt.store);
    result.store->lockFd_ = lockFd;
    result.store->busyTimeoutMs_ = options.busyTimeoutMs;
    return result;
}

SqliteKeyValueStore::Attempt SqliteKeyValueStore::TryOpen(const fs::path& path,
                                                          const Options& options) {
    Attempt attempt;
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // From here the store owns the handle (even a failed open allocates one), so every early
    // return closes it.
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path, db));
    auto fail = [&](std::string what) {
        attempt.error = std::move(what) + (db ? std::string(": ") + sqlite3_errmsg(db) : "");
        attempt.unreadableFile = IsUnreadableFile(rc);
        return std::move(attempt);  // a captured reference: copying is not possible
    };
    if (rc != SQLITE_OK) return fail("open failed");
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options.busyTimeoutMs);

    // SQLite silently opens a write-protected file read-only; every later save would fail.
    if (sqlite3_db_readonly(db, "main") == 1) {
        attempt.error = "the file is read-only";
        return attempt;
    }
    // Checked before anything is written, so a bad file is moved aside exactly as it was found.
    std::string text;
    // One problem is enough to know, and keeps the report to the one log line.
    if (!QueryText(db, "PRAGMA quick_check(1)", text, rc)) return fail("integrity check failed");
    if (text != "ok") {
        std::replace(text.begin(), text.end(), '\n', ' ');
        attempt.error = "integrity check: " + text;
        attempt.unreadableFile = true;
        return attempt;
    }
    if (!QueryText(db, "SELECT type FROM sqlite_master WHERE name = 'kv'", text, rc))
        return fail("reading the schema failed");
    const bool needsTable = text.empty();
    if (!needsTable && text != "table") {
        // Something else of that name (a view, an index) is not our store and would block it.
        attempt.error = "its kv is a " + text + ", not a table";
        attempt.unreadableFile = true;
        return attempt;
    }
    if (!needsTable && !HasExpectedColumns(db, rc)) {
        if (rc != SQLITE_OK) return fail("reading the kv table failed");
        attempt.error = "its kv table does not have the columns key, type, value";
        attempt.unreadableFile = true;
        return attempt;
    }
    if (!QueryText(db, "PRAGMA journal_mode=WAL", text, rc)) return fail("setting WAL mode failed");
    if (text != "wal") {
        attempt.error = "the file cannot use WAL mode (journal mode stays '" + text + "')";
        return attempt;
    }
    // Under WAL, NORMAL still commits every transaction before returning and survives the
    // process dying; FULL also flushes the disk on every commit so it survives power loss.
    if (!Exec(db, options.syncEveryCommit ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
              rc))
        return fail("setting the sync mode failed");
    if (needsTable && !Exec(db, kCreateTable, rc)) return fail("creating the kv table failed");
    // Marks the file as a save, so a log next to it can be told from one of another database.
    if (!QueryText(db, "PRAGMA application_id", text, rc))
        return fail("reading the file's id failed");
    if (text == "0" && !Exec(db, kSetApplicationIdSql, rc)) return fail("marking the file failed");
    std::string prepareError;
    if (!store->PrepareStatements(prepareError)) {
        attempt.error = prepareError;
        return attempt;
    }
    if ((rc = store->LoadValues()) != SQLITE_OK) return fail("reading the values failed");
    attempt.store = std::move(store);
    return attempt;
}

bool SqliteKeyValueStore::PrepareStatements(std::string& error) {
    struct Entry {
        sqlite3_stmt** target;
        const char* sql;
    };
    for (const Entry& e :
         {Entry{&set_, kSetSql}, Entry{&updateValue_, kUpdateValueSql}, Entry{&delete_, kDeleteSql},
          Entry{&deleteAll_, kDeleteAllSql}}) {
        if (sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.target, nullptr) !=
            SQLITE_OK) {
            error = std::string("preparing a statement failed: ") + sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void SqliteKeyValueStore::ReportBusy() {
    if (busyReported_) return;
    busyReported_ = true;
    Log::Warning(
        "Save store: '{}' is busy (another program holds its write lock); changes wait in "
        "memory and are written once it is free",
        path_.string());
}

void SqliteKeyValueStore::Queue(std::string_view key, std::optional<Value> value) {
    if (value) {
        values_.insert_or_assign(std::string(key), *value);
    } else if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
    pending_.insert_or_assign(std::string(key), std::move(value));
}

int SqliteKeyValueStore::PendingWriteCount() const {
    return static_cast<int>(pending_.size()) + (pendingDeleteAll_ ? 1 : 0);
}

void SqliteKeyValueStore::EndFrame() {
    if (HasPending()) FlushPendingWrites(0);
}

bool SqliteKeyValueStore::FlushPendingWrites(int timeoutMs) {
    if (!HasPending()) return true;
    sqlite3_busy_timeout(db_, std::max(0, timeoutMs));
    auto restore = [this] { sqlite3_busy_timeout(db_, busyTimeoutMs_); };
    // All waiting changes go in one transaction: the file never holds half of them.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        restore();
        return false;
    }
    auto stepped = [&](sqlite3_stmt* statement) {
        rc = sqlite3_step(statement);
        return rc == SQLITE_DONE;
    };
    bool ok = true;
    if (pendingDeleteAll_) {
        StatementUse use(deleteAll_);
        ok = stepped(deleteAll_);
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const auto& [key, value] = *it;
        if (!value) {
            StatementUse use(delete_);
            ok = BindText(delete_, 1, key) == SQLITE_OK && stepped(delete_);
            continue;
        }
        StatementUse use(set_);
        ok = BindText(set_, 1, key) == SQLITE_OK;
        if (const int* i = std::get_if<int>(&*value)) {
            ok = ok && sqlite3_bind_text(set_, 2, "int", -1, SQLITE_STATIC) == SQLITE_OK &&
                 sqlite3_bind_int64(set_, 3, *i) == SQLITE_OK;
        } else if (const float* f = std::get_if<float>(&*value)) {
            ok = ok && sqlite3_bind_text(set_, 2, "float", -1, SQLITE_STATIC) == SQLITE_OK &&
                 sqlite3_bind_double(set_, 3, static_cast<double>(*f)) == SQLITE_OK;
        } else if (const std::string* t = std::get_if<std::string>(&*value)) {
            ok = ok && sqlite3_bind_text(set_, 2, "string", -1, SQLITE_STATIC) == SQLITE_OK &&
                 BindText(set_, 3, *t) == SQLITE_OK;
        }
        ok = ok && stepped(set_);
    }
    if (ok) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        ok = rc == SQLITE_OK;
    }
    if (!ok) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        restore();
        // Busy again: try later. Anything else stays waiting too (nothing is dropped), said once.
        if (!IsBusy(rc) && !flushFailureReported_) {
            flushFailureReported_ = true;
            Log::Error("Save store: writing {} waiting changes to '{}' failed: {}",
                       PendingWriteCount(), path_.string(), sqlite3_errstr(rc));
        }
        return false;
    }
    restore();
    Log::Info("Save store: '{}' is free again; wrote {} waiting changes", path_.string(),
              PendingWriteCount());
    pending_.clear();
    pendingDeleteAll_ = false;
    busyReported_ = false;
    flushFailureReported_ = false;
    return true;
}

template <typename BindValue>
bool SqliteKeyValueStore::Write(std::string_view key, const char* type, BindValue bindValue,
                                Value value) {
    // Changes already waiting go first: this one joins them, so the file gets them in order.
    if (HasPending()) {
        Queue(key, std::move(value));
        FlushPendingWrites(0);
        return true;
    }
    // With nothing waiting the copy holds what the file holds, so a key whose copy has this
    // type has a row of this type.
    auto cached = values_.find(key);
    const bool sameType = cached != values_.end() && cached->second.index() == value.index();
    sqlite3_stmt* statement = sameType ? updateValue_ : set_;
    int rc = SQLITE_OK;
    {
        StatementUse use(statement);
        rc = BindText(statement, 1, key);
        if (rc == SQLITE_OK && !sameType)
            rc = sqlite3_bind_text(statement, 2, type, -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = bindValue(statement);
        if (rc != SQLITE_OK) {
            Log::Error("Save store: writing key '{}' in '{}' failed: {}", key, path_.string(),
                       sqlite3_errstr(rc));
            return false;
        }
        rc = sqlite3_step(statement);
    }
    // The row went missing under the copy (only another writer could do that): write it whole.
    if (sameType && rc == SQLITE_DONE && sqlite3_changes(db_) == 0) {
        StatementUse use(set_);
        rc = BindText(set_, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(set_, 2, type, -1, SQLITE_STATIC);
        if (rc == SQLITE_OK) rc = bindValue(set_);
        if (rc == SQLITE_OK) rc = sqlite3_step(set_);
    }
    if (IsBusy(rc)) {
        Queue(key, std::move(value));
        ReportBusy();
        return true;
    }
    if (rc != SQLITE_DONE) {
        Log::Error("Save store: writing key '{}' in '{}' failed: {}", key, path_.string(),
                   sqlite3_errmsg(db_));
        return false;
    }
    // The copy changes only once the file has: a failed write leaves both as they were. A key
    // already in the copy is changed in place (no new key text to allocate).
    if (cached != values_.end())
        cached->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    return true;
}

bool SqliteKeyValueStore::SetInt(std::string_view key, int value) {
    return Write(
        key, "int", [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); }, value);
}

bool SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    // SQLite turns NaN into NULL, which the table refuses, and an infinite amount read back
    // would make every price affordable: only finite floats are stored.
    if (!std::isfinite(value)) {
        Log::Error("Save store: refused to store the non-finite value {} under key '{}'", value,
                   key);
        return false;
    }
    return Write(
        key, "float",
        [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, static_cast<double>(value)); },
        value);
}

bool SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(
        key, "string", [value](sqlite3_stmt* s) { return BindText(s, 3, value); },
        std::string(value));
}

// Reads every row once. A row whose value does not fit its type is kept as unreadable (the key
// exists, reads give the default) and reported here, once, rather than on every read.
int SqliteKeyValueStore::LoadValues() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, kLoadSql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!keyText) continue;  // cannot happen with the fixed table; nothing could address it
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        const std::string_view type = typeText ? typeText : "";
        const int columnType = sqlite3_column_type(s, 2);
        Value value = Unreadable{};
        if (type == "int" && columnType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                value = static_cast<int>(v);
        } else if (type == "float" &&
                   (columnType == SQLITE_FLOAT || columnType == SQLITE_INTEGER)) {
            // Another tool may well have written a whole float as an integer. A value beyond the
            // float range (or infinite) is refused like a write of it would be.
            const float f = static_cast<float>(sqlite3_column_double(s, 2));
            if (std::isfinite(f)) value = f;
        } else if (type == "string" && columnType == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            value =
                std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
        }
        if (std::holds_alternative<Unreadable>(value))
            Log::Warning(
                "Save store: key '{}' in '{}' holds a value that is not a valid '{}'; it "
                "reads as the default until it is set again",
                key, path_.string(), type);
        values_.emplace(std::move(key), std::move(value));
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqliteKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    // A whole amount stored as an int (by another tool or an older build) is still that amount.
    if (const int* v = std::get_if<int>(&it->second)) return static_cast<float>(*v);
    return defaultValue;
}

std::string SqliteKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

bool SqliteKeyValueStore::DeleteKey(std::string_view key) {
    if (HasPending()) {
        Queue(key, std::nullopt);
        FlushPendingWrites(0);
        return true;
    }
    StatementUse use(delete_);
    int rc = BindText(delete_, 1, key);
    if (rc != SQLITE_OK) {
        Log::Error("Save store: deleting key '{}' in '{}' failed: {}", key, path_.string(),
                   sqlite3_errstr(rc));
        return false;
    }
    rc = sqlite3_step(delete_);
    if (IsBusy(rc)) {
        Queue(key, std::nullopt);
        ReportBusy();
        return true;
    }
    if (rc != SQLITE_DONE) {
        Log::Error("Save store: deleting key '{}' in '{}' failed: {}", key, path_.string(),
                   sqlite3_errmsg(db_));
        return false;
    }
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return true;
}

bool SqliteKeyValueStore::DeleteAll() {
    const auto queueAll = [this] {
        // Everything before the wipe is moot: only the wipe (and what follows it) waits.
        pending_.clear();
        pendingDeleteAll_ = true;
        values_.clear();
    };
    if (HasPending()) {
        queueAll();
        FlushPendingWrites(0);
        return true;
    }
    StatementUse use(deleteAll_);
    const int rc = sqlite3_step(deleteAll_);
    if (rc == SQLITE_DONE) {
        values_.clear();
        return true;
    }
    if (IsBusy(rc)) {
        queueAll();
        ReportBusy();
        return true;
    }
    Log::Error("Save store: deleting every key in '{}' failed: {}", path_.string(),
               sqlite3_errmsg(db_));
    return false;
}

}  // namespace engine
