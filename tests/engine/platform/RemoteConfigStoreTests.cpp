/*
 * Checks a key-value store that is filled from JSON text, a file or direct setters and read
 * through typed getters that take a default. A missing key gives the default silently, while a
 * value that does not fit the asked type gives the default with a warning. A failed load leaves
 * the store as it was; a successful one merges its keys over those already present.
 */
#include "engine/platform/RemoteConfigStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using engine::LogCapture;
using engine::LogLevel;
using engine::RemoteConfigStore;

namespace {

// The values cover the types the getters must tell apart, with edge cases among them: an integer
// too big for int, a whole number written as 3.0 and an empty array.
constexpr const char* kRemoteJson = R"({
  "StartingMoney": 250,
  "MainPlayerRunnerForwardSpeed": 7.5,
  "AutoRemoteConfig": true,
  "PowerUpgradeItemPrices": [20, 30, 40],
  "IncomeUpgradeItemEffects": [0.4, 0.3, 0.2, 0.19],
  "EmptyPrices": [],
  "DisplayName": "Power",
  "BigCounter": 5000000000,
  "WholeFloat": 3.0
})";

class RemoteConfigStoreTest : public testing::Test {
protected:
    // Each test gets a freshly loaded store. The load is asserted so that a parse failure stops
    // the test here instead of showing up as wrong defaults later.
    void SetUp() override { ASSERT_TRUE(store.LoadFromString(kRemoteJson, "remote.json")); }
    RemoteConfigStore store;
};

}  // namespace

TEST_F(RemoteConfigStoreTest, TypedReadsReturnStoredValues) {
    EXPECT_EQ(store.GetInt("StartingMoney", 0), 250);
    EXPECT_EQ(store.GetLong("StartingMoney", 0), 250);
    EXPECT_FLOAT_EQ(store.GetFloat("StartingMoney", 0.0f), 250.0f);
    EXPECT_FLOAT_EQ(store.GetFloat("MainPlayerRunnerForwardSpeed", 0.0f), 7.5f);
    EXPECT_DOUBLE_EQ(store.GetDouble("MainPlayerRunnerForwardSpeed", 0.0), 7.5);
    EXPECT_TRUE(store.GetBool("AutoRemoteConfig", false));
    EXPECT_EQ(store.Get("DisplayName", "x"), "Power");
    EXPECT_EQ(store.GetLong("BigCounter", 0), 5000000000LL);
    // A number written with a decimal point still reads as an int when it is whole; 7.5 is refused
    // in a later test.
    EXPECT_EQ(store.GetInt("WholeFloat", 0), 3);
    // Numbers read as text give their invariant form, as a one-element array would.
    EXPECT_EQ(store.Get("StartingMoney", ""), "250");
}

TEST_F(RemoteConfigStoreTest, NumberArraysAreServedAsUnderscoreJoinedText) {
    EXPECT_EQ(store.Get("PowerUpgradeItemPrices", ""), "20_30_40");
    EXPECT_EQ(store.Get("IncomeUpgradeItemEffects", ""), "0.4_0.3_0.2_0.19");
    EXPECT_TRUE(store.HasKey("EmptyPrices"));
    // The default "1_2" is not returned, since the key exists and its empty array reads as empty
    // text.
    EXPECT_EQ(store.Get("EmptyPrices", "1_2"), "");
}

TEST_F(RemoteConfigStoreTest, MissingKeysGiveTheDefaultQuietly) {
    LogCapture log;
    EXPECT_EQ(store.GetInt("Nope", 7), 7);
    EXPECT_EQ(store.Get("Nope", "d"), "d");
    EXPECT_FALSE(store.HasKey("Nope"));
    EXPECT_EQ(log.Lines().size(), 0u);
    // Keys come back sorted by name, not in the order of the JSON, where StartingMoney is first.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{
                                "AutoRemoteConfig", "BigCounter", "DisplayName", "EmptyPrices",
                                "IncomeUpgradeItemEffects", "MainPlayerRunnerForwardSpeed",
                                "PowerUpgradeItemPrices", "StartingMoney", "WholeFloat"}));
}

TEST_F(RemoteConfigStoreTest, WrongTypesGiveTheDefaultWithAWarningNamingTheKey) {
    struct Case {
        const char* key;
        // Each lambda captures nothing, so it converts to a plain function pointer. Its default
        // differs from what a loose conversion would give: 250 read as a bool would be true, so
        // getting false shows the default was used.
        bool (*readGivesDefault)(const RemoteConfigStore&);
    };
    const Case cases[] = {
        {"DisplayName",
         [](const RemoteConfigStore& s) { return s.GetInt("DisplayName", -1) == -1; }},
        {"DisplayName",
         [](const RemoteConfigStore& s) { return s.GetFloat("DisplayName", -1) == -1; }},
        {"StartingMoney",
         [](const RemoteConfigStore& s) { return s.GetBool("StartingMoney", false) == false; }},
        {"AutoRemoteConfig",
         [](const RemoteConfigStore& s) { return s.GetInt("AutoRemoteConfig", 9) == 9; }},
        {"AutoRemoteConfig",
         [](const RemoteConfigStore& s) { return s.Get("AutoRemoteConfig", "d") == "d"; }},
        {"MainPlayerRunnerForwardSpeed",
         [](const RemoteConfigStore& s) {
             // The fraction is not cut off: 7.5 gives the default 4, not 7.
             return s.GetInt("MainPlayerRunnerForwardSpeed", 4) == 4;
         }},
        {"BigCounter", [](const RemoteConfigStore& s) { return s.GetInt("BigCounter", 4) == 4; }},
        {"PowerUpgradeItemPrices",
         [](const RemoteConfigStore& s) { return s.GetLong("PowerUpgradeItemPrices", 4) == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture for each case keeps the count at one; a shared one would add up the
        // warnings of earlier cases.
        LogCapture log;
        EXPECT_TRUE(c.readGivesDefault(store));
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(std::string("'") + c.key + "'"));
    }
}

TEST(RemoteConfigStore, MalformedJsonIsReportedWithFileAndPositionAndChangesNothing) {
    RemoteConfigStore store;
    store.SetInt("Kept", 1);
    LogCapture log;
    // The bracket is the eighth character of the third line, after two spaces, the quoted key, the
    // colon and a space, which gives the position expected below. The valid key before it must not
    // be stored either.
    EXPECT_FALSE(store.LoadFromString("{\n  \"a\": 1,\n  \"b\": ]\n}", "remote.json"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("'remote.json'"));
    EXPECT_TRUE(log.Contains("line 3, column 8")) << log.Lines().back().message;
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"Kept"});

    log.Clear();
    // This is well-formed JSON, but its top level is an array and so offers no keys to store.
    EXPECT_FALSE(store.LoadFromString("[1, 2]", "list.json"));
    EXPECT_TRUE(log.Contains("'list.json' must hold a JSON object"));
    EXPECT_EQ(store.Count(), 1);

    log.Clear();
    // The number overflows a double, and that fails the whole load rather than just this entry.
    EXPECT_FALSE(store.LoadFromString(R"({"Huge": 1e999})", "huge.json"));
    EXPECT_TRUE(log.Contains("'huge.json'"));
    EXPECT_EQ(store.Count(), 1);
}

TEST(RemoteConfigStore, LoadsFilesAndSkipsUnusableEntries) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("blastlane_remote_" +
                       std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".json");
    {
        // The stream lives in its own block, so it is flushed and closed before the store opens
        // the file.
        std::ofstream out(path);
        out << R"({"Volume": 0.5, "Nothing": null, "Nested": {"a": 1}, "Mixed": [1, "two"]})";
    }
    RemoteConfigStore store;
    store.SetInt("Volume", 1);
    store.SetInt("Other", 2);
    LogCapture log;
    // Entries the store cannot hold do not fail the load: they are skipped with one warning each,
    // and the usable ones are kept.
    ASSERT_TRUE(store.LoadFromFile(path.string()));
    std::filesystem::remove(path);
    EXPECT_FLOAT_EQ(store.GetFloat("Volume", 0.0f), 0.5f);  // the file's value wins
    EXPECT_EQ(store.GetInt("Other", 0), 2);                 // keys not in the file stay
    for (const char* key : {"Nothing", "Nested", "Mixed"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(log.Contains(std::string("key '") + key + "'")) << key;
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);

    log.Clear();
    EXPECT_FALSE(store.LoadFromFile("/nonexistent/remote.json"));
    EXPECT_TRUE(log.Contains("cannot open '/nonexistent/remote.json'"));
}

TEST(RemoteConfigStore, DirectSetsAndRangeLimits) {
    RemoteConfigStore store;
    store.SetString("Text", "a_b");
    store.SetBool("Flag", true);
    // Two to the power of 40 is 1099511627776, which fits a long long but not an int.
    store.SetInt("Wide", 1LL << 40);
    store.SetDouble("Tiny", 1e-3);
    store.SetDouble("Vast", 1e300);
    EXPECT_EQ(store.Get("Text", ""), "a_b");
    EXPECT_TRUE(store.GetBool("Flag", false));
    EXPECT_EQ(store.GetLong("Wide", 0), 1LL << 40);
    EXPECT_DOUBLE_EQ(store.GetDouble("Tiny", 0), 1e-3);
    // The three reads below fail for different reasons: Wide is too big for int, Vast is too big
    // for float, and Tiny is 0.001 and so not whole.
    LogCapture log;
    EXPECT_EQ(store.GetInt("Wide", 5), 5);
    EXPECT_EQ(store.GetFloat("Vast", 5.0f), 5.0f);
    EXPECT_EQ(store.GetInt("Tiny", 5), 5);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(store.Remove("Text"));
    // The second removal finds nothing and says so through its result.
    EXPECT_FALSE(store.Remove("Text"));
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
}
