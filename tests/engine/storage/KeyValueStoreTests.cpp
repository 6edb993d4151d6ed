// Behaviour every KeyValueStore shares, run against both the memory store and the SQLite store.

#include "engine/storage/KeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/storage/SqliteKeyValueStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

// One store under test. The factory gets the test's folder so a store that needs a file can put it
// there, and the name ends up in the test names, so it must be unique and made of letters, digits
// or underscores.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const fs::path& folder)> make;
};

// Each test body sees only the base interface, so a new store is covered by adding a StoreKind to
// the list at the bottom.
class KeyValueStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart. For a parameterised test, name() includes the
        // parameter, as in "TypedValuesRoundTrip/Memory", so the slash makes a nested folder. It
        // is not created here: the SQLite store has to make the missing folders itself.
        folder_ = fs::temp_directory_path() /
                  ("blastlane-kv-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        store_ = GetParam().make(folder_);
        // A fatal failure in SetUp skips the test body, so the tests may dereference store_
        // without checking.
        ASSERT_NE(store_, nullptr);
    }
    void TearDown() override {
        // The store goes first, so that no database is still open when its file is deleted.
        store_.reset();
        fs::remove_all(folder_);
    }

    fs::path folder_;
    std::unique_ptr<KeyValueStore> store_;
};

TEST_P(KeyValueStoreContract, TypedValuesRoundTrip) {
    KeyValueStore& s = *store_;
    ASSERT_TRUE(s.SetInt("Level", 12));
    ASSERT_TRUE(s.SetInt("Min", INT_MIN));
    ASSERT_TRUE(s.SetFloat("Wallet", 1234.5f));
    ASSERT_TRUE(s.SetFloat("Tiny", -1e-30f));
    ASSERT_TRUE(s.SetString("Name", "Zoë 🚀"));
    // The explicit length keeps the zero byte and the b; built from the bare literal, the string
    // would end after "a".
    ASSERT_TRUE(s.SetString("Bytes", std::string("a\0b", 3)));
    ASSERT_TRUE(s.SetString("Empty", ""));
    ASSERT_TRUE(s.SetInt("", 5));  // an empty key is still a key

    EXPECT_EQ(s.GetInt("Level"), 12);
    EXPECT_EQ(s.GetInt("Min"), INT_MIN);
    EXPECT_EQ(s.GetFloat("Wallet"), 1234.5f);
    // Compared exactly, not within a tolerance, so a store that rounds on the way in or out fails.
    EXPECT_EQ(s.GetFloat("Tiny"), -1e-30f);
    EXPECT_EQ(s.GetString("Name"), "Zoë 🚀");
    EXPECT_EQ(s.GetString("Bytes"), std::string("a\0b", 3));
    // The non-empty default tells a stored empty string from a missing key.
    EXPECT_EQ(s.GetString("Empty", "default"), "");
    EXPECT_EQ(s.GetInt(""), 5);

    ASSERT_TRUE(s.SetInt("Level", 13));  // overwrite
    EXPECT_EQ(s.GetInt("Level"), 13);
}

TEST_P(KeyValueStoreContract, MissingOrOtherTypeGivesTheDefault) {
    KeyValueStore& s = *store_;
    EXPECT_EQ(s.GetInt("Nothing", 7), 7);
    EXPECT_EQ(s.GetFloat("Nothing", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("Nothing", "x"), "x");

    ASSERT_TRUE(s.SetInt("Sound", 1));
    EXPECT_EQ(s.GetFloat("Sound", -1.0f), 1.0f) << "a whole number reads as that float";
    EXPECT_EQ(s.GetString("Sound", "none"), "none");

    // A set of another type replaces the value and its type.
    ASSERT_TRUE(s.SetString("Sound", "on"));
    // The old integer was 1, so -1 can only be the default.
    EXPECT_EQ(s.GetInt("Sound", -1), -1);
    EXPECT_EQ(s.GetString("Sound"), "on");
    ASSERT_TRUE(s.SetFloat("Sound", 0.5f));
    // Reading across number types is not symmetric: the integer 1 reads as 1.0f above, but 0.5
    // gives an integer read its default.
    EXPECT_EQ(s.GetInt("Sound", -1), -1);
    EXPECT_EQ(s.GetString("Sound", "none"), "none");
    EXPECT_EQ(s.GetFloat("Sound"), 0.5f);
}

TEST_P(KeyValueStoreContract, HasKeyDeleteKeyAndDeleteAll) {
    KeyValueStore& s = *store_;
    ASSERT_TRUE(s.SetInt("A", 1));
    ASSERT_TRUE(s.SetFloat("B", 2.0f));
    ASSERT_TRUE(s.SetString("C", "3"));
    EXPECT_TRUE(s.HasKey("A"));
    EXPECT_FALSE(s.HasKey("a"));  // keys are case-sensitive

    EXPECT_TRUE(s.DeleteKey("A"));
    EXPECT_FALSE(s.HasKey("A"));
    EXPECT_EQ(s.GetInt("A", -1), -1);
    EXPECT_TRUE(s.DeleteKey("A"));  // already gone: nothing to fail

    EXPECT_TRUE(s.DeleteAll());
    EXPECT_FALSE(s.HasKey("B"));
    EXPECT_FALSE(s.HasKey("C"));
    ASSERT_TRUE(s.SetInt("A", 4));  // the store keeps working after a wipe
    EXPECT_EQ(s.GetInt("A"), 4);
}

TEST_P(KeyValueStoreContract, NonFiniteFloatsAreRefusedAndLeaveTheOldValue) {
    engine::LogCapture log;
    ASSERT_TRUE(store_->SetFloat("Speed", 3.0f));
    for (const float bad : {std::nanf(""), INFINITY, -INFINITY}) {
        EXPECT_FALSE(store_->SetFloat("Speed", bad));
        EXPECT_EQ(store_->GetFloat("Speed"), 3.0f);
    }
    // One error for each refused value; the valid write and the reads add none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("Speed"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueStoreContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&) -> std::unique_ptr<KeyValueStore> {
                                    return std::make_unique<engine::MemoryKeyValueStore>();
                                }},
                      StoreKind{"Sqlite",
                                [](const fs::path& folder) -> std::unique_ptr<KeyValueStore> {
                                    // EXPECT, because ASSERT needs a function returning void. A
                                    // null store is then caught in SetUp.
                                    auto opened =
                                        engine::SqliteKeyValueStore::Open(folder / "save.db");
                                    EXPECT_TRUE(opened) << opened.error;
                                    // A member of a local is not moved implicitly, and a
                                    // unique_ptr cannot be copied.
                                    return std::move(opened.store);
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

TEST(MemoryKeyValueStore, FailingWritesAreReportedAndChangeNothing) {
    engine::MemoryKeyValueStore s;
    // Written before the failures start, so there is an old value that must survive.
    ASSERT_TRUE(s.SetInt("Coins", 10));
    s.SetWritesFail(true);
    engine::LogCapture log;
    EXPECT_FALSE(s.SetInt("Coins", 20));
    EXPECT_FALSE(s.SetFloat("F", 1.0f));
    EXPECT_FALSE(s.SetString("S", "x"));
    EXPECT_FALSE(s.DeleteKey("Coins"));
    EXPECT_FALSE(s.DeleteAll());
    EXPECT_EQ(s.GetInt("Coins"), 10);
    EXPECT_FALSE(s.HasKey("F"));
    EXPECT_TRUE(log.Contains("Coins"));
    // Three sets, DeleteKey and DeleteAll: one error each.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 5);

    s.SetWritesFail(false);
    EXPECT_TRUE(s.SetInt("Coins", 20));
    EXPECT_EQ(s.GetInt("Coins"), 20);
}

}  // namespace
