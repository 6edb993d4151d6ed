// The analytics event log file: its schema, one write per frame, sessions, and failures that
// are logged once and never stop the game.

#include "engine/storage/SqliteEventStore.h"

#include "engine/core/EngineServices.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::EventRecord;
using engine::SqliteEventStore;

namespace {

// Tests open the store themselves instead of getting one from SetUp, because some first put
// something else at the path and others open the same log twice.
class EventStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("blastlane-events-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        // Some tests write files here before any store exists, and an ofstream does not create
        // folders.
        fs::create_directories(folder_);
        path_ = folder_ / "analytics.db";
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Each call on the same path is a new run of the game to the log, so it raises the session
    // number.
    std::unique_ptr<SqliteEventStore> Open() {
        auto opened = SqliteEventStore::Open(path_);
        EXPECT_TRUE(opened) << opened.error;
        return std::move(opened.store);
    }

    fs::path folder_;
    fs::path path_;
};

// Another connection: what the summary script sees in the file.
class RawDb {
public:
    explicit RawDb(const fs::path& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDb() { sqlite3_close(db_); }
    // Gives back SQLite's result code, so a test can assert that its own setup worked.
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Every row of a query, its columns joined by '|' (NULL printed as "NULL").
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        // Bad SQL gives the single row "error", which cannot be mistaken for an empty result.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return {"error"};
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                if (i) row += "|";
                // SQLite converts numbers to text here and returns null for NULL. The pointer is
                // only good until the next step or finalize, so the text is copied into the row at
                // once.
                const auto* t = sqlite3_column_text(s, i);
                row += t ? reinterpret_cast<const char*>(t) : "NULL";
            }
            out.push_back(row);
        }
        // An unfinished statement would keep its read lock and make sqlite3_close refuse to close
        // the connection.
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Name, level id and parameters stay unset and must come out as NULL. The final amount is derived
// from the amount: -30 gives 70.
EventRecord Transaction(std::int64_t frame, std::int64_t amount, const std::string& source) {
    EventRecord r;
    r.frame = frame;
    r.realTime = 0.5;
    r.sdk = "Kestrel";
    r.call = "transaction";
    r.level = 3;
    r.transactionType = "money";
    r.transactionAmount = amount;
    r.transactionFinalAmount = 100 + amount;
    r.transactionSource = source;
    return r;
}

}  // namespace

TEST_F(EventStoreTest, RecordsLandInTheFixedSchemaWithNullsForWhatACallDoesNotCarry) {
    {
        // The inner scope closes this store before the file is read, and ends session 1 before the
        // log is opened again below.
        auto store = Open();
        EXPECT_EQ(store->SessionId(), 1);
        EventRecord level;
        level.frame = 7;
        level.realTime = 1.25;
        level.sdk = "ByteBrew";
        level.call = "progression_event";
        level.name = "started";
        level.level = 2;
        level.levelId = "102";
        store->Append(level);
        // Text from outside goes in as a value, never as SQL.
        store->Append(Transaction(8, -30, "x'); DROP TABLE events; --"));
        store->EndFrame();
    }
    RawDb raw(path_);
    // Pins the column names and their order, so any change of the schema has to be made here too.
    EXPECT_EQ(raw.Rows("SELECT group_concat(name, ',') FROM pragma_table_info('events')"),
              std::vector<std::string>{"id,session,frame,real_time,sdk,call,name,level,level_id,"
                                       "parameters,tx_type,tx_amount,tx_final_amount,tx_source"});
    EXPECT_EQ(
        raw.Rows("SELECT session, frame, real_time, sdk, call, name, level, level_id, parameters, "
                 "tx_type, tx_amount, tx_final_amount, tx_source FROM events ORDER BY id"),
        (std::vector<std::string>{
            "1|7|1.25|ByteBrew|progression_event|started|2|102|NULL|NULL|NULL|NULL|NULL",
            "1|8|0.5|Kestrel|transaction|NULL|3|NULL|NULL|money|-30|70|x'); DROP TABLE events; "
            "--"}));

    // The next run is a new session of the same log.
    auto again = Open();
    EXPECT_EQ(again->SessionId(), 2);
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM sessions"), std::vector<std::string>{"2"});
}

TEST_F(EventStoreTest, AFrameOfEventsIsOneWriteAtTheEndOfTheFrame) {
    auto store = Open();
    // A second connection sees only committed rows, so a count of 0 shows that Append has not
    // written anything.
    RawDb raw(path_);
    for (int i = 0; i < 50; ++i) store->Append(Transaction(3, i, "PlinkoGrinderIncome"));
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM events"), std::vector<std::string>{"0"});
    EXPECT_EQ(store->PendingCount(), 50u);
    // data_version moves when another connection commits, and its values can be compared only
    // within one connection. That is why raw is kept open and asked each time.
    const int before = std::stoi(raw.Rows("PRAGMA data_version")[0]);
    store->EndFrame();
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM events"), std::vector<std::string>{"50"});
    // One commit changed the file once, whatever the number of rows.
    EXPECT_EQ(std::stoi(raw.Rows("PRAGMA data_version")[0]), before + 1);
    store->EndFrame();  // nothing waiting: no write
    EXPECT_EQ(std::stoi(raw.Rows("PRAGMA data_version")[0]), before + 1);
}

TEST_F(EventStoreTest, AFailingWriteIsLoggedOnceDropsItsBatchAndRecovers) {
    engine::LogCapture log;
    auto store = Open();
    RawDb raw(path_);
    // Removing the table makes each insert fail outright, unlike a lock, which passes with time.
    ASSERT_EQ(raw.Exec("DROP TABLE events"), SQLITE_OK);
    for (int frame = 0; frame < 3; ++frame) {
        store->Append(Transaction(frame, 1, "breakable_reward"));
        store->EndFrame();
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(store->IsFailing());
    // The failed batches are dropped, not kept for a retry, so a lasting failure cannot pile up
    // events in memory.
    EXPECT_EQ(store->PendingCount(), 0u);

    // Must have the columns the store inserts into, since the store stays open and does not create
    // the table again. A column added to the schema belongs here as well.
    ASSERT_EQ(
        raw.Exec("CREATE TABLE events(id INTEGER PRIMARY KEY, session INTEGER NOT NULL, frame "
                 "INTEGER NOT NULL, real_time REAL NOT NULL, sdk TEXT NOT NULL, call TEXT NOT "
                 "NULL, name TEXT, level INTEGER, level_id TEXT, parameters TEXT, tx_type TEXT, "
                 "tx_amount INTEGER, tx_final_amount INTEGER, tx_source TEXT)"),
        SQLITE_OK);
    store->Append(Transaction(9, 5, "breakable_reward"));
    store->EndFrame();
    EXPECT_FALSE(store->IsFailing());
    // Frames 0 to 2 are gone for good; only the event appended after the repair is in the table.
    EXPECT_EQ(raw.Rows("SELECT frame FROM events"), std::vector<std::string>{"9"});
    EXPECT_TRUE(log.Contains("is written again"));
}

TEST_F(EventStoreTest, WhileAnotherProgramWritesTheFileEventsWaitWithoutStallingTheFrame) {
    engine::LogCapture log;
    auto store = Open();
    RawDb raw(path_);
    ASSERT_EQ(raw.Exec("BEGIN IMMEDIATE"), SQLITE_OK);  // holds the write lock
    for (int frame = 0; frame < 3; ++frame) {
        store->Append(Transaction(frame, 1, "PlinkoCoinMultiplier"));
        store->EndFrame();
    }
    // A locked file is not a failure: unlike the broken table above, it keeps the events and logs
    // one warning for all three frames, no error.
    EXPECT_EQ(store->PendingCount(), 3u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    ASSERT_EQ(raw.Exec("COMMIT"), SQLITE_OK);
    // No new event is needed; the end of a frame also writes what earlier frames left waiting.
    store->EndFrame();
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(raw.Rows("SELECT group_concat(frame) FROM events"),
              std::vector<std::string>{"0,1,2"});
}

TEST_F(EventStoreTest, AFileThatIsNoLogIsMovedAsideAndANewLogStarts) {
    // These bytes lack the header of an SQLite file. The temporary stream closes at the end of the
    // statement, so they are on disk before Open runs.
    std::ofstream(path_, std::ios::binary) << std::string(4096, 'x');
    engine::LogCapture log;
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.Contains("moved it to"));
    int aside = 0;
    for (const auto& e : fs::directory_iterator(folder_))
        aside += e.path().filename().string().starts_with("analytics.db.corrupt-");
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(store->SessionId(), 1);
}

TEST_F(EventStoreTest, AnUnusablePathIsLoggedAndTheGameRunsWithoutALog) {
    // A regular file in the place of a folder makes the path impossible whatever rights the user
    // has, which a read-only folder would not do for root.
    std::ofstream(folder_ / "file") << "not a folder";
    const fs::path bad = folder_ / "file" / "analytics.db";
    EXPECT_FALSE(SqliteEventStore::Open(bad));
    EXPECT_FALSE(SqliteEventStore::Open(folder_));  // a folder

    // Starts after the two direct Open calls, so the single error counted below comes from
    // installing the services.
    engine::LogCapture log;
    engine::EngineServicesDef def;
    def.savePath = (folder_ / "save.db").string();
    def.analyticsPath = bad.string();
    std::string error;
    {
        engine::World world;
        // Installing succeeds although the log cannot be opened; the only signs are the missing
        // service and the logged error.
        ASSERT_TRUE(engine::InstallEngineServices(world, def, error)) << error;
        EXPECT_EQ(world.Get<engine::EventStore>(), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(bad.string()));
    }
    // The save file itself is never taken for the log.
    engine::World world;
    // The save path is usable, as the first world has shown, so only its being the save keeps the
    // log from opening there.
    def.analyticsPath = def.savePath;
    ASSERT_TRUE(engine::InstallEngineServices(world, def, error)) << error;
    EXPECT_EQ(world.Get<engine::EventStore>(), nullptr);
    EXPECT_TRUE(log.Contains("is the save file"));
}

TEST_F(EventStoreTest, TheLogSitsBesideTheSaveUnlessTurnedOff) {
    struct Case {
        std::string analyticsPath;
        bool disabled;
        fs::path expected;  // empty: no log
    };
    const fs::path save = folder_ / "run" / "slot1.db";
    const Case cases[] = {
        {"", false, folder_ / "run" / "slot1.analytics.db"},
        {(folder_ / "elsewhere.db").string(), false, folder_ / "elsewhere.db"},
        {"", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        // Clears what the case before left behind. Otherwise slot1.analytics.db from the first
        // case would still be there when the disabled case looks for such files.
        fs::remove_all(folder_ / "run");
        engine::World world;
        engine::EngineServicesDef def;
        def.savePath = save.string();
        def.analyticsPath = c.analyticsPath;
        def.analyticsDisabled = c.disabled;
        std::string error;
        ASSERT_TRUE(engine::InstallEngineServices(world, def, error)) << error;
        // Asked for by its concrete type, since the test needs Path().
        auto* store = world.Get<SqliteEventStore>();
        EXPECT_EQ(store != nullptr, !c.expected.empty());
        if (store) EXPECT_EQ(store->Path(), c.expected);
        if (c.disabled)
            for (const auto& e : fs::directory_iterator(folder_ / "run"))
                EXPECT_EQ(e.path().filename().string().find("analytics"), std::string::npos);
    }
    // The default folder is a special case: save.db there pairs with analytics.db, not with
    // save.analytics.db as the slot1 rule above would give.
    EXPECT_EQ(
        SqliteEventStore::PathForSave(SqliteEventStore::DefaultPath().parent_path() / "save.db"),
        SqliteEventStore::DefaultPath());
    EXPECT_EQ(SqliteEventStore::DefaultPath().filename(), "analytics.db");
}

TEST(EventStoreMemory, AnInMemoryLogKeepsItsSession) {
    // SQLite's name for a database without a file. It lives only as long as its connection, so the
    // session must still be there after the flush.
    auto opened = SqliteEventStore::Open(":memory:");
    ASSERT_TRUE(opened) << opened.error;
    opened.store->Append(Transaction(1, 2, "a"));
    opened.store->Flush();
    EXPECT_FALSE(opened.store->IsFailing());
    EXPECT_EQ(opened.store->SessionId(), 1);
}
