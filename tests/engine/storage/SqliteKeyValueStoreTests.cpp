/*
 * Checks the SQLite key-value store against real files in a temporary folder: what survives
 * reopening, what the file holds, and how damaged, locked or unreachable files are handled. A
 * typical test opens the store through the fixture, changes it, then compares three views: the
 * store's own getters, a second raw SQLite connection and the captured log lines. The store must
 * be closed before the same path is opened again, because a path that is still open is refused;
 * tests do this with an inner scope, a reset or a temporary. Tests of bad files put the bytes in
 * place first, open the store, then look for the old bytes under a new name in the same folder.
 */
#include "engine/storage/SqliteKeyValueStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::SqliteKeyValueStore;

namespace {

// Each test gets its own empty folder. Nothing exists at path_ until a store, a raw connection or
// a file helper creates it, so a test decides what the store finds there.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests of one process
        // apart.
        folder_ = fs::temp_directory_path() /
                  ("blastlane-sqlite-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        // The name of a parameterised test contains a slash, as in ".../TextFile", so the folder
        // can be two levels deep and its parent has to be created too.
        fs::create_directories(folder_);
        path_ = folder_ / "save.db";
    }
    void TearDown() override {
        std::error_code ec;
        // One test takes write permission away from the folder, and without it the files inside
        // could not be deleted. The error_code overloads report trouble instead of throwing out of
        // the teardown.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder_, ec);
    }

    // A failed open is recorded with its error text but does not stop the test, so the caller may
    // get a null store. Tests where opening is itself the point assert on the pointer before using
    // it.
    std::unique_ptr<SqliteKeyValueStore> OpenStore(SqliteKeyValueStore::Options options = {}) {
        auto opened = SqliteKeyValueStore::Open(path_, options);
        EXPECT_TRUE(opened) << opened.error;
        // The move is spelled out because a member of a local is not moved implicitly, and a
        // unique_ptr cannot be copied.
        return std::move(opened.store);
    }

    // Files in the folder whose name starts with "save.db.corrupt-".
    std::vector<fs::path> MovedAside() const {
        // A moved log file has the same prefix and ends in "-wal", so it is listed too. Directory
        // order is unspecified, so callers must not rely on which entry comes first.
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename().string().starts_with("save.db.corrupt-"))
                out.push_back(e.path());
        return out;
    }

    fs::path folder_;
    fs::path path_;
};

// A second, independent connection: what another tool (or the next run) sees in the file.
class RawDb {
public:
    // sqlite3_open creates a missing database, which lets the bad-file makers below build their
    // files with this class. No busy timeout is set, so a statement that meets a lock fails at
    // once instead of waiting.
    explicit RawDb(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Returns the first column of the first row as text. Failed SQL, an empty result and a NULL
    // all give nullopt, so comparing with a string fails in each of these cases.
    std::optional<std::string> Text(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::optional<std::string> out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The text belongs to the statement and is freed here, so it has to be copied first.
        // Finalizing also ends the read, so the next call sees newer commits; it does nothing on
        // null, which is what a failed prepare leaves.
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(SqliteStoreTest, ValuesSurviveReopening) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store->SetInt("LinearLevelIndex", 4));
        // 250.75 is 250 + 1/2 + 1/4, exact in binary, so it can be compared for equality after the
        // round trip.
        ASSERT_TRUE(store->SetFloat("MainWallet", 250.75f));
        ASSERT_TRUE(store->SetString("Name", "runner"));
        ASSERT_TRUE(store->SetInt("Gone", 1));
        ASSERT_TRUE(store->DeleteKey("Gone"));
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("LinearLevelIndex"), 4);
    EXPECT_EQ(store->GetFloat("MainWallet"), 250.75f);
    EXPECT_EQ(store->GetString("Name"), "runner");
    EXPECT_FALSE(store->HasKey("Gone"));
}

// Other tools read the file: the table text, the type names and WAL mode are the contract. A set
// is visible to another connection as soon as it returns, i.e. it is committed.
TEST_F(SqliteStoreTest, FileHasTheFixedFormatAndSetsAreCommittedAtOnce) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("I", 3));
    ASSERT_TRUE(store->SetFloat("F", 0.5f));
    ASSERT_TRUE(store->SetString("S", "it's; DROP TABLE kv; --"));  // bound, never spliced into SQL

    RawDb raw(path_);
    // SQLite keeps the text of the CREATE statement, so even a change in its spacing fails this
    // check.
    EXPECT_EQ(raw.Text("SELECT sql FROM sqlite_master WHERE name = 'kv'"),
              "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL CHECK(type IN "
              "('int','float','string')), value NOT NULL)");
    // WAL mode is recorded in the file itself, which is why a connection that never asked for it
    // reports it.
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    // The value column has no declared type, so SQLite stores a number as it was bound: typeof
    // tells an integer 3 from a real 3.0.
    EXPECT_EQ(
        raw.Text("SELECT type || ':' || typeof(value) || ':' || value FROM kv WHERE key = 'I'"),
        "int:integer:3");
    EXPECT_EQ(
        raw.Text("SELECT type || ':' || typeof(value) || ':' || value FROM kv WHERE key = 'F'"),
        "float:real:0.5");
    EXPECT_EQ(raw.Text("SELECT type || ':' || value FROM kv WHERE key = 'S'"),
              "string:it's; DROP TABLE kv; --");
}

// A key set again keeps its one row: the value alone changes while the type stays, the whole row
// when the type changes, and another connection sees each change as soon as the set returns.
TEST_F(SqliteStoreTest, SettingAKeyAgainCommitsItsNewValueAndTypeAtOnce) {
    auto store = OpenStore();
    RawDb raw(path_);
    // The leading count shows that there is exactly one row for the key. With no row at all the
    // other columns are NULL, the whole concatenation becomes NULL and the result is nullopt.
    auto row = [&] {
        return raw.Text(
            "SELECT count(*) || ':' || type || ':' || typeof(value) || ':' || value FROM kv "
            "WHERE key = 'K'");
    };
    ASSERT_TRUE(store->SetInt("K", 1));
    ASSERT_TRUE(store->SetInt("K", 2));
    EXPECT_EQ(row(), "1:int:integer:2");
    ASSERT_TRUE(store->SetFloat("K", 2.5f));
    EXPECT_EQ(row(), "1:float:real:2.5");
    ASSERT_TRUE(store->SetFloat("K", 3.5f));
    EXPECT_EQ(row(), "1:float:real:3.5");
    ASSERT_TRUE(store->SetString("K", "x"));
    ASSERT_TRUE(store->SetString("K", "yz"));
    EXPECT_EQ(row(), "1:string:text:yz");
    ASSERT_TRUE(store->SetInt("K", 7));
    EXPECT_EQ(row(), "1:int:integer:7");
    // A row another program removed while the store was open is written whole again.
    ASSERT_EQ(raw.Exec("DELETE FROM kv WHERE key = 'K'"), SQLITE_OK);
    // An UPDATE of the value alone would match no row here and still succeed, so this fails if the
    // store takes the row's presence for granted.
    ASSERT_TRUE(store->SetInt("K", 8));
    EXPECT_EQ(row(), "1:int:integer:8");
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("K"), 8);
}

TEST_F(SqliteStoreTest, ReadsRowsWrittenByOtherToolsAndReportsMalformedOnesOnce) {
    { auto store = OpenStore(); }
    {
        RawDb raw(path_);
        // The table already exists with its CHECK, which limits the type names but not the values,
        // so all seven rows are accepted. 9e999 overflows a double to infinity, 1e39 is beyond the
        // largest float (about 3.4e38), and 99999999999 is beyond the largest 32-bit int
        // (2147483647).
        ASSERT_EQ(raw.Exec("INSERT INTO kv VALUES ('Whole', 'float', 2), ('Coins', 'int', 5), "
                           "('Bad', 'int', 'lots'), ('Huge', 'int', 99999999999), "
                           "('Wallet', 'int', 250), ('Inf', 'float', 9e999), "
                           "('TooBig', 'float', 1e39)"),
                  SQLITE_OK);
    }
    // The capture starts before the store opens, so a warning counts whether it comes from opening
    // or from a read.
    engine::LogCapture log;
    auto store = OpenStore();
    EXPECT_EQ(store->GetFloat("Whole"), 2.0f);
    EXPECT_EQ(store->GetInt("Coins"), 5);
    EXPECT_EQ(store->GetFloat("Wallet"), 250.0f) << "an amount stored as an int is kept";
    EXPECT_EQ(store->GetInt("Bad", -1), -1);
    EXPECT_EQ(store->GetInt("Bad", -1), -1);   // read every frame, reported once
    EXPECT_EQ(store->GetInt("Huge", -1), -1);  // does not fit an int
    EXPECT_TRUE(store->HasKey("Bad"));         // the key is there, its value is not usable
    // Non-finite amounts (or ones beyond a float) would make every price affordable.
    EXPECT_EQ(store->GetFloat("Inf", 7.0f), 7.0f);
    EXPECT_EQ(store->GetFloat("TooBig", 7.0f), 7.0f);
    // One each for Bad, Huge, Inf and TooBig, although Bad was read twice. The whole numbers read
    // as floats, Whole and Wallet, add none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains("'Bad'"));
    EXPECT_TRUE(log.Contains("'Huge'"));
    EXPECT_TRUE(log.Contains("'Inf'"));
    EXPECT_TRUE(log.Contains("'TooBig'"));

    ASSERT_TRUE(store->SetInt("Bad", 3));  // setting it again repairs the row
    EXPECT_EQ(store->GetInt("Bad", -1), 3);
}

// Each maker leaves something at the path that is not a usable store.
struct UnreadableCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(const fs::path&)> make;
};

class SqliteUnreadableFileTest : public SqliteStoreTest,
                                 public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(SqliteUnreadableFileTest, IsMovedAsideWithOneLogLineAndAFreshStoreStarts) {
    GetParam().make(path_);
    // The maker has closed its connections by now, so these are the final bytes to compare with
    // the moved file.
    const std::string original = ReadFile(path_);

    engine::LogCapture log;
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);

    const auto moved = MovedAside();
    // None of the makers leaves a -wal file, so only the save itself is expected here.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), original);  // nothing lost: the old bytes are kept
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    // A message with a line break would count as one entry but print as several lines.
    EXPECT_EQ(log.Lines()[0].message.find('\n'), std::string::npos);
    EXPECT_TRUE(log.Contains("unreadable"));
    EXPECT_TRUE(log.Contains(moved[0].string()));

    EXPECT_FALSE(store->HasKey("Coins"));
    ASSERT_TRUE(store->SetInt("Coins", 9));
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("Coins"), 9);
    EXPECT_EQ(MovedAside().size(), 1u);  // the new file is fine: nothing more moved
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteUnreadableFileTest,
    ::testing::Values(
        UnreadableCase{"GarbageBytes",
                       [](const fs::path& p) {
                           std::string bytes;
                           // A fixed pattern keeps failures repeatable. The bytes run 11, 48, 85
                           // and so on modulo 256, so the file does not start with SQLite's header
                           // text.
                           for (int i = 0; i < 5000; ++i)
                               bytes.push_back(static_cast<char>(i * 37 + 11));
                           WriteFile(p, bytes);
                       }},
        UnreadableCase{"TextFile", [](const fs::path& p) { WriteFile(p, "{\"coins\": 12}\n"); }},
        UnreadableCase{"DamagedDatabase",
                       [](const fs::path& p) {
                           {
                               // The inner scope closes the connection before the bytes are read
                               // back and overwritten.
                               RawDb raw(p);
                               raw.Exec(
                                   "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type TEXT "
                                   "NOT NULL, value NOT NULL)");
                               // One transaction for all inserts; otherwise each of the 300 would
                               // be a commit of its own and much slower.
                               raw.Exec("BEGIN");
                               // 300 values of 200 characters take at least 60,000 bytes, so there
                               // is plenty of data past offset 4096 to damage.
                               for (int i = 0; i < 300; ++i)
                                   raw.Exec("INSERT INTO kv VALUES ('k" + std::to_string(i) +
                                            "', 'string', '" + std::string(200, 'x') + "')");
                               raw.Exec("COMMIT");
                           }
                           // Keep the header, scribble over the b-tree pages.
                           std::string bytes = ReadFile(p);
                           // With 4096-byte pages the first page, which holds the header and the
                           // table definition, stays intact. The file still looks like a database
                           // with a kv table, and the damage shows only when later pages are read.
                           for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = '\xff';
                           WriteFile(p, bytes);
                       }},
        UnreadableCase{"ForeignKvTable",
                       [](const fs::path& p) {
                           // A healthy database whose kv table has other columns: the file is
                           // readable to SQLite but not usable as a store.
                           RawDb raw(p);
                           raw.Exec("CREATE TABLE kv(name, amount)");
                       }},
        UnreadableCase{"KvIsAView",
                       [](const fs::path& p) {
                           RawDb raw(p);
                           raw.Exec("CREATE TABLE t(key, type, value)");
                           // The view has the right name and the right columns, so a check of
                           // those alone would accept it, yet SQLite does not allow inserts into a
                           // plain view.
                           raw.Exec("CREATE VIEW kv AS SELECT key, type, value FROM t");
                       }}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(SqliteStoreTest, FolderThatCannotBeCreatedIsAStartUpError) {
    WriteFile(folder_ / "blocker", "a file where a folder should be");
    // A regular file sits where a parent folder is needed, so creating the folder fails even for
    // root, which permission bits would not achieve.
    const fs::path path = folder_ / "blocker" / "blastlane" / "save.db";
    auto opened = SqliteKeyValueStore::Open(path);
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_NE(opened.error.find((folder_ / "blocker" / "blastlane").string()), std::string::npos)
        << opened.error;
}

TEST_F(SqliteStoreTest, PathThatIsAFolderIsAStartUpError) {
    fs::create_directories(path_);
    auto opened = SqliteKeyValueStore::Open(path_);
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.error.find("is a folder"), std::string::npos) << opened.error;
    // The folder stays where it is; it is not treated as a damaged save.
    EXPECT_TRUE(MovedAside().empty());
}

// Permission bits do not stop root, so these two only run as an ordinary user.
TEST_F(SqliteStoreTest, UnwritableFolderOrReadOnlyFileIsAStartUpErrorAndNothingIsMoved) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions are not enforced";
    fs::create_directories(folder_);
    // Reading and entering remain allowed, but no entry can be created, so the save file cannot
    // come into being.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    auto inFolder = SqliteKeyValueStore::Open(path_);
    EXPECT_FALSE(inFolder);
    EXPECT_NE(inFolder.error.find(path_.string()), std::string::npos) << inFolder.error;

    fs::permissions(folder_, fs::perms::owner_all);
    {
        auto store = OpenStore();
        ASSERT_TRUE(store->SetInt("Coins", 3));
    }
    // The folder is writable again here, so renaming the file would succeed. Finding nothing moved
    // therefore shows that a file without write permission is not mistaken for a damaged one.
    fs::permissions(path_, fs::perms::owner_read);
    auto readOnly = SqliteKeyValueStore::Open(path_);
    EXPECT_FALSE(readOnly);
    EXPECT_NE(readOnly.error.find("read-only"), std::string::npos) << readOnly.error;
    EXPECT_TRUE(MovedAside().empty());
}

// Another program holding the write lock must neither lose a change nor stall a frame: changes
// wait in memory (reads see them), in order, and reach the file once it is free.
TEST_F(SqliteStoreTest, ChangesMadeWhileAnotherProgramHoldsTheFileWaitAndAreWrittenLater) {
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("Coins", 10));
    ASSERT_TRUE(store->SetString("Old", "x"));

    auto other = std::make_unique<RawDb>(path_);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. In WAL mode
    // others can still read.
    ASSERT_EQ(other->Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    engine::LogCapture log;
    EXPECT_TRUE(store->SetInt("Coins", 20));
    EXPECT_TRUE(store->SetFloat("Wallet", 5.5f));
    EXPECT_TRUE(store->DeleteKey("Old"));
    EXPECT_TRUE(store->SetInt("Coins", 30));  // the newest value of a key wins
    store->EndFrame();                        // still busy: nothing written, nothing lost
    EXPECT_EQ(store->GetInt("Coins"), 30);
    EXPECT_EQ(store->GetFloat("Wallet"), 5.5f);
    EXPECT_FALSE(store->HasKey("Old"));
    // Four changes but three keys: Coins went from 20 to 30 in one entry, next to Wallet and the
    // deletion of Old.
    EXPECT_EQ(store->PendingWriteCount(), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "one line per busy spell";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    ASSERT_EQ(other->Exec("COMMIT"), SQLITE_OK);
    other.reset();
    // The lock is free now, so this call writes what the earlier EndFrame had to leave waiting.
    store->EndFrame();
    EXPECT_EQ(store->PendingWriteCount(), 0);
    store.reset();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetInt("Coins"), 30);
    EXPECT_EQ(reopened->GetFloat("Wallet"), 5.5f);
    EXPECT_FALSE(reopened->HasKey("Old"));
}

TEST_F(SqliteStoreTest, AWipeWhileBusyDropsTheEarlierWaitingChangesAndKeepsLaterOnes) {
    auto store = OpenStore();
    // A is committed before the lock is taken, so the waiting wipe has to remove it from the file,
    // while B must never get there.
    ASSERT_TRUE(store->SetInt("A", 1));
    RawDb other(path_);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_TRUE(store->SetInt("B", 2));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_TRUE(store->SetInt("C", 3));
    // False means that changes are still waiting; the same call returns true once the lock is gone
    // and they are written.
    EXPECT_FALSE(store->FlushPendingWrites(0));
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
    EXPECT_TRUE(store->FlushPendingWrites(0));
    store.reset();
    auto reopened = OpenStore();
    EXPECT_FALSE(reopened->HasKey("A"));
    EXPECT_FALSE(reopened->HasKey("B"));
    EXPECT_EQ(reopened->GetInt("C"), 3);
}

TEST_F(SqliteStoreTest, ASecondCopyOfTheGameCannotOpenTheSameSave) {
    auto first = OpenStore();
    ASSERT_TRUE(first->SetInt("Coins", 1));
    auto second = SqliteKeyValueStore::Open(path_);
    EXPECT_FALSE(second);
    EXPECT_NE(second.error.find("in use by another copy of the game"), std::string::npos)
        << second.error;
    first.reset();
    EXPECT_TRUE(SqliteKeyValueStore::Open(path_)) << "the lock goes with the store";
}

// What a kill leaves: the file and its log as they are while the store is open.
void CopyAsAfterAKill(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // SQLite expects the log under the database's name plus "-wal". += appends to the name, where
    // / would make a child path, and it works on a temporary copy, so the arguments stay
    // unchanged.
    fs::copy_file(fs::path(from) += "-wal", fs::path(to) += "-wal",
                  fs::copy_options::overwrite_existing);
}

TEST_F(SqliteStoreTest, TheLogOfAKilledRunIsReplayedOnTheNextStart) {
    // A new save killed at once, and a marked save killed after more writes.
    auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("Coins", 5));
    // The copy must be made while the store is open: when the last connection closes cleanly,
    // SQLite folds the log into the database and deletes it, leaving nothing to replay.
    CopyAsAfterAKill(path_, folder_ / "new.db");
    store.reset();
    store = OpenStore();
    ASSERT_TRUE(store->SetInt("Coins", 6));
    ASSERT_TRUE(store->SetString("Name", "runner"));
    CopyAsAfterAKill(path_, folder_ / "old.db");
    store.reset();

    for (const char* name : {"new.db", "old.db"}) {
        SCOPED_TRACE(name);
        // Makes sure that the copy really has a log to replay; otherwise the checks below would
        // prove nothing about it.
        ASSERT_GT(fs::file_size(folder_ / (std::string(name) + "-wal")), 0u);
        engine::LogCapture log;
        auto opened = SqliteKeyValueStore::Open(folder_ / name);
        ASSERT_TRUE(opened) << opened.error;
        // Wrapping the literal in std::string compares the characters instead of the pointers. The
        // first copy was taken at 5 coins, the second at 6.
        EXPECT_EQ(opened.store->GetInt("Coins"), name == std::string("new.db") ? 5 : 6);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    EXPECT_TRUE(MovedAside().empty());
}

// Each maker puts a log written for another database next to a save holding Coins = 12.
struct ForeignLogCase {
    const char* name;
    int pageSize;      // of the other database
    bool withoutSave;  // the log lies there with no save file at all
};

class SqliteForeignLogTest : public SqliteStoreTest,
                             public ::testing::WithParamInterface<ForeignLogCase> {};

TEST_P(SqliteForeignLogTest, TheSaveIsMovedAsideWithItsLogAndAFreshStoreStarts) {
    const ForeignLogCase& c = GetParam();
    // The temporary store closes at the end of the statement, so the save is complete and has no
    // log of its own when the foreign one is placed beside it.
    if (!c.withoutSave) ASSERT_TRUE(OpenStore()->SetInt("Coins", 12));
    {
        const fs::path other = folder_ / "other.db";
        RawDb raw(other);
        // The page size has to be set first, because SQLite cannot change it once the database is
        // in WAL mode.
        raw.Exec("PRAGMA page_size = " + std::to_string(c.pageSize));
        raw.Exec("PRAGMA journal_mode = WAL");
        raw.Exec("CREATE TABLE events(name, value)");
        raw.Exec("INSERT INTO events VALUES ('Coins', 99)");
        // The raw connection is still open here, since closing it would remove the log being
        // copied. Without an overwrite option the copy throws if the save already has a log.
        fs::copy_file(fs::path(other) += "-wal", fs::path(path_) += "-wal");
    }
    const std::string original = c.withoutSave ? "" : ReadFile(path_);
    const std::string log_ = ReadFile(fs::path(path_) += "-wal");

    engine::LogCapture log;
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("unreadable (its -wal file")) << log.Lines()[0].message;
    EXPECT_FALSE(store->HasKey("Coins"));

    // Nothing lost: the save and the log are kept together as they were found.
    std::string movedSave, movedLog;
    // The two files are told apart by their ending, as the listing has no fixed order. If there
    // was no save, movedSave stays empty and matches the empty original.
    for (const fs::path& moved : MovedAside())
        (moved.string().ends_with("-wal") ? movedLog : movedSave) = ReadFile(moved);
    EXPECT_EQ(movedSave, original);
    EXPECT_EQ(movedLog, log_);
    EXPECT_TRUE(log.Contains("save.db.corrupt-"));
    ASSERT_TRUE(store->SetInt("Coins", 3));
    store.reset();
    EXPECT_EQ(OpenStore()->GetInt("Coins"), 3);
}

INSTANTIATE_TEST_SUITE_P(Logs, SqliteForeignLogTest,
                         ::testing::Values(ForeignLogCase{"SamePageSize", 4096, false},
                                           ForeignLogCase{"OtherPageSize", 1024, false},
                                           ForeignLogCase{"NoSaveBesideIt", 4096, true}),
                         [](const ::testing::TestParamInfo<ForeignLogCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SqliteKeyValueStorePath, DefaultSavePathFollowsXdgThenHome) {
    // The environment belongs to the whole process, so the old values are put back on leaving the
    // test, even when an exception ends it early. The optional tells an unset variable from an
    // empty one, and an unset one is unset again.
    struct SavedEnv {
        const char* name;
        std::optional<std::string> value;
        explicit SavedEnv(const char* n) : name(n) {
            // The value is copied into a string because later setenv calls may invalidate the
            // pointer from getenv.
            if (const char* v = std::getenv(n)) value = v;
        }
        ~SavedEnv() {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    } xdg("XDG_DATA_HOME"), home("HOME");

    ::setenv("XDG_DATA_HOME", "/data/user", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SqliteKeyValueStore::DefaultSavePath(), fs::path("/data/user/blastlane/save.db"));
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
    EXPECT_EQ(SqliteKeyValueStore::DefaultSavePath(),
              fs::path("/home/player/.local/share/blastlane/save.db"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SqliteKeyValueStore::DefaultSavePath(),
              fs::path("/home/player/.local/share/blastlane/save.db"));
    ::unsetenv("HOME");
    // With neither variable set there is no base folder, and the result is an empty path. Opening
    // that path must then fail with a message.
    EXPECT_TRUE(SqliteKeyValueStore::DefaultSavePath().empty());
    auto opened = SqliteKeyValueStore::Open(SqliteKeyValueStore::DefaultSavePath());
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened.error.empty());
}
