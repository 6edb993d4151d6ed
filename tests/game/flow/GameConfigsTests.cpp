/*
 * Checks the game configuration: its key list and defaults, array reads past the end, the
 * published instance, remote overrides and the shipped JSON file. Snapshot walks a config through
 * VisitFields and turns each key into text, so a test can compare all keys before and after a
 * change without naming them. The remote tests fill a RemoteConfigStore, call ApplyRemoteConfig
 * and compare such snapshots, while the file tests go through JsonFieldReader. The published
 * instance is shared by the whole process, so the fixture clears it after each test.
 */
#include "game/flow/GameConfigs.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigStore.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <map>
#include <set>

using engine::FieldVisitor;
using engine::LogCapture;
using engine::LogLevel;
using engine::RemoteConfigStore;
using game::GameConfigs;

namespace {

// Points into the source tree, so the tests read the very file that ships and not a copy.
const std::string kShippedPath =
    std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/game_configs.json";

// Every key with its marks and its value as text, in description order, so that two configs can
// be compared key by key and the description itself can be inspected.
class Snapshot final : public engine::FieldVisitorBase {
public:
    // Groups the field types by how GameConfigsEveryKeyServed serves them. Other holds the string
    // lists and object arrays.
    enum class Kind { Bool, Number, NumberArray, Text, Other };
    struct Entry {
        std::string name;
        unsigned marks;
        Kind kind;
        std::string value;
    };
    // A list and not a map, so a key described twice stays visible as two entries.
    std::vector<Entry> entries;

    // The visitor interface passes mutable references; every overload here only reads, so taking a
    // snapshot leaves the config as it was.
    void Field(std::string_view n, bool& v, unsigned m) override {
        Add(n, m, Kind::Bool, v ? "true" : "false");
    }
    void Field(std::string_view n, int& v, unsigned m) override {
        Add(n, m, Kind::Number, fmt::format("{}", v));
    }
    void Field(std::string_view n, long long& v, unsigned m) override {
        Add(n, m, Kind::Number, fmt::format("{}", v));
    }
    void Field(std::string_view n, float& v, unsigned m) override {
        Add(n, m, Kind::Number, fmt::format("{}", v));
    }
    void Field(std::string_view n, double& v, unsigned m) override {
        Add(n, m, Kind::Number, fmt::format("{}", v));
    }
    void Field(std::string_view n, std::string& v, unsigned m) override {
        Add(n, m, Kind::Text, v);
    }
    // Shortest round-trip texts, so a change in any digit shows.
    void Field(std::string_view n, std::vector<int>& v, unsigned m) override {
        Add(n, m, Kind::NumberArray, fmt::format("{}", fmt::join(v, "_")));
    }
    void Field(std::string_view n, std::vector<float>& v, unsigned m) override {
        Add(n, m, Kind::NumberArray, fmt::format("{}", fmt::join(v, "_")));
    }
    void Field(std::string_view n, std::vector<std::string>& v, unsigned m) override {
        Add(n, m, Kind::Other, fmt::format("{}", fmt::join(v, ",")));
    }
    // The unnamed callback is left uncalled, so the array keeps its size. All elements are written
    // into one inner snapshot and run together, in the style of "x=1;x=2;" for two elements with a
    // field x. An empty array becomes an empty text.
    void ObjectArray(std::string_view n, std::size_t count, const std::function<void(std::size_t)>&,
                     const std::function<void(std::size_t, FieldVisitor&)>& element,
                     unsigned m) override {
        Snapshot inner;
        for (std::size_t i = 0; i < count; ++i) element(i, inner);
        std::string text;
        for (const auto& e : inner.entries) text += e.name + "=" + e.value + ";";
        Add(n, m, Kind::Other, text);
    }

    // Needs a non-const config because VisitFields hands out mutable references.
    static Snapshot Of(GameConfigs& c) {
        Snapshot s;
        c.VisitFields(s);
        return s;
    }
    // Comparing two of these maps checks the set of keys as well as their texts. The order of
    // description is lost, and a repeated name would keep only its last value.
    std::map<std::string, std::string> Values() const {
        std::map<std::string, std::string> out;
        for (const auto& e : entries) out[e.name] = e.value;
        return out;
    }

private:
    void Add(std::string_view n, unsigned m, Kind kind, std::string value) {
        entries.push_back({std::string(n), m, kind, std::move(value)});
    }
};

class GameConfigsTest : public testing::Test {
protected:
    // Withdraws whatever a test has published. The test that expects no instance at its start
    // depends on this when another test ran before it.
    void TearDown() override { GameConfigs::SetInstance(nullptr); }
};

}  // namespace

// The discard list is compared as an exact set: giving a key the mark, or taking it away, has to
// be repeated here. No key may carry the other two marks.
TEST_F(GameConfigsTest, DescribesEveryKeyOnceWithTheDiscardMarks) {
    GameConfigs configs;
    const Snapshot s = Snapshot::Of(configs);
    ASSERT_FALSE(s.entries.empty());

    std::set<std::string> names, discarded;
    for (const auto& e : s.entries) {
        // insert reports false in second when the name is already in the set, which is how a
        // repeated key is caught.
        EXPECT_TRUE(names.insert(e.name).second) << "duplicate key " << e.name;
        if (e.marks & engine::kDiscardRemote) discarded.insert(e.name);
        EXPECT_FALSE(e.marks & engine::kRemoteParameter) << e.name;
        EXPECT_FALSE(e.marks & engine::kNamePrefix) << e.name;
    }
    EXPECT_EQ(discarded, (std::set<std::string>{
                             "AutoRemoteConfig", "YearItemDisplaySprites", "YearItemMaterials",
                             "YearItemOreMaterials", "PlinkoCoinMultiplierPrefab",
                             "PlinkoCoinMultiplierMaterials", "EnemyDeadMaterial",
                             "EnableCursorImage", "HideUnnecessaryUI"}));
}

TEST_F(GameConfigsTest, NewAssetDefaults) {
    GameConfigs c;
    EXPECT_TRUE(c.AutoRemoteConfig);
    EXPECT_EQ(c.LevelCompleteRewardAmountMoney, 100);
    EXPECT_EQ(c.YearItemDropAmounts, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(c.RewardGrinderProgressValues, (std::vector<float>{0.4f, 0.3f, 0.2f, 0.19f}));
    EXPECT_GT(c.RewardGrinderProgressMinValue, 0.0f);
    // This is the smallest positive float. It passes the check for being above zero, but a default
    // written with too few digits would turn into zero.
    EXPECT_EQ(c.RewardGrinderProgressMinValue, std::numeric_limits<float>::denorm_min());
    EXPECT_FLOAT_EQ(c.PlinkoCoinGravityModifier, -10.0f);
    EXPECT_FLOAT_EQ(c.CameraPlinkoUpgradeModeOffsetY, 1.0f);
    EXPECT_TRUE(c.PlinkoCoinMultiplierPrefab.empty());
    EXPECT_TRUE(c.ProjectileBounceAnimationCurve.empty());
    EXPECT_FALSE(c.IsRemoteConfigApplied());
}

// One read: the array, the index asked for and the value that must come back.
struct IntContinuedCase {
    std::vector<int> data;
    int index;
    int expected;
};

class GameConfigsIntContinued : public testing::TestWithParam<IntContinuedCase> {};

// Past the end, the difference between the last two entries is added once for each missing index.
TEST_P(GameConfigsIntContinued, RepeatsTheLastStep) {
    const auto& c = GetParam();
    EXPECT_EQ(GameConfigs::GetContinousData(c.data, c.index), c.expected);
}

// For {30, 50} at index 4 the step is 20 and the last entry sits at index 1, so the result is 50 +
// 3 * 20 = 110. A falling array goes on below zero: {9, 5} gives 5 - 3 * 4 = -7. A single entry
// has no step and repeats, and a negative index reads the first entry. The last two cases would
// overflow an int and must stop at its limits.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameConfigsIntContinued,
    testing::Values(
        IntContinuedCase{{2, 4}, 0, 2}, IntContinuedCase{{2, 4}, 1, 4},
        IntContinuedCase{{2, 4}, 2, 6}, IntContinuedCase{{2, 4}, 3, 8},
        IntContinuedCase{{1, 2, 3, 4, 5}, 7, 8}, IntContinuedCase{{1, 2, 3, 4, 5}, 4, 5},
        IntContinuedCase{{30, 50}, 4, 110}, IntContinuedCase{{9, 5}, 4, -7},
        IntContinuedCase{{7}, 0, 7}, IntContinuedCase{{7}, 50, 7}, IntContinuedCase{{2, 4}, -1, 2},
        IntContinuedCase{
            {0, 1000000}, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        IntContinuedCase{
            {0, -1000000}, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}));

struct FloatContinuedCase {
    std::vector<float> data;
    int index;
    float expected;
};

class GameConfigsFloatContinued : public testing::TestWithParam<FloatContinuedCase> {};

// EXPECT_FLOAT_EQ allows a few units in the last place, which the added steps need because values
// such as 0.19 are not exact in binary.
TEST_P(GameConfigsFloatContinued, RepeatsTheLastStepFromIndexZeroUp) {
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ(GameConfigs::GetContinousData(c.data, c.index), c.expected);
}

// {0, 80, 100} at index 4 is two steps of 20 past the end, which gives 140. The grinder values
// fall by 0.01 at the end, so the fifth one is 0.18.
INSTANTIATE_TEST_SUITE_P(Cases, GameConfigsFloatContinued,
                         testing::Values(FloatContinuedCase{{0, 80, 100}, 1, 80},
                                         FloatContinuedCase{{0, 80, 100}, 4, 140},
                                         FloatContinuedCase{{0, 80, 100}, -3, 0},
                                         FloatContinuedCase{{0.4f, 0.3f, 0.2f, 0.19f}, 4, 0.18f},
                                         FloatContinuedCase{{1.5f}, 9, 1.5f},
                                         FloatContinuedCase{{1.5f}, -1, 1.5f}));

// An empty array has neither a last entry nor a step, so the read falls back to zero. The count of
// 2 means one warning for each read.
TEST_F(GameConfigsTest, EmptyNumberArraysReadAsZeroWithAWarning) {
    LogCapture log;
    EXPECT_EQ(GameConfigs::GetContinousData(std::vector<int>{}, 3), 0);
    EXPECT_EQ(GameConfigs::GetContinousData(std::vector<float>{}, 0), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

// These types have no step to continue, so the index wraps: 4 in three names is 4 mod 3 = 1, "b".
// Unlike the number arrays, a negative index counts from the end, so -1 gives "c". The result is a
// pointer, null for an empty array.
TEST_F(GameConfigsTest, TextAndObjectArraysReadCyclically) {
    const std::vector<std::string> names{"a", "b", "c"};
    EXPECT_EQ(*GameConfigs::GetContinousData(names, 0), "a");
    EXPECT_EQ(*GameConfigs::GetContinousData(names, 4), "b");
    EXPECT_EQ(*GameConfigs::GetContinousData(names, -1), "c");
    EXPECT_EQ(GameConfigs::GetContinousData(std::vector<std::string>{}, 2), nullptr);
    const std::vector<glm::vec3> points{{1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(GameConfigs::GetContinousData(points, 3)->x, 2.0f);
}

TEST_F(GameConfigsTest, InitializePublishesTheInstanceAndDestructionClearsIt) {
    EXPECT_EQ(GameConfigs::Instance(), nullptr);
    {
        GameConfigs live;
        live.Initialize();
        EXPECT_EQ(GameConfigs::Instance(), &live);
        GameConfigs other;  // a second object going away must not clear someone else's instance
    }
    // The inner scope has ended, so both configs are destroyed. A pointer left behind here would
    // refer to a dead object.
    EXPECT_EQ(GameConfigs::Instance(), nullptr);
}

// The live config is a copy of the loaded asset, and only the copy is published. Overrides must
// reach it through Instance() and leave the asset untouched.
TEST_F(GameConfigsTest, RemoteOverrideChangesOnlyTheLiveCopy) {
    GameConfigs asset;
    std::string error;
    ASSERT_TRUE(engine::JsonFieldReader::Load(kShippedPath, asset, error)) << error;
    // Taken before the override, so it serves twice: to show that the asset did not change, and as
    // the reference for the live keys that were not served.
    const auto assetBefore = Snapshot::Of(asset).Values();

    GameConfigs live = asset;
    live.Initialize();
    RemoteConfigStore store;
    // The values cover an int, an int array, a float and a bool, so each of these takes its own
    // path from the JSON to the field.
    ASSERT_TRUE(store.LoadFromString(R"({"StartingMoney": 500, "PreEndingRoadDepth": [3, 6, 9],
                                         "MainPlayerRunnerForwardSpeed": 9.5,
                                         "EnableDebugConsole": true})",
                                     "remote.json"));
    GameConfigs::Instance()->ApplyRemoteConfig(store);

    EXPECT_TRUE(live.IsRemoteConfigApplied());
    EXPECT_EQ(live.StartingMoney, 500);
    EXPECT_EQ(live.PreEndingRoadDepth, (std::vector<int>{3, 6, 9}));
    EXPECT_FLOAT_EQ(live.MainPlayerRunnerForwardSpeed, 9.5f);
    EXPECT_TRUE(live.EnableDebugConsole);

    EXPECT_FALSE(asset.IsRemoteConfigApplied());
    EXPECT_EQ(Snapshot::Of(asset).Values(), assetBefore);
    // Keys the service does not serve keep the shipped values.
    auto liveValues = Snapshot::Of(live).Values();
    // The four served keys are removed first, so that whatever is left must equal the shipped
    // text.
    for (const char* changed : {"StartingMoney", "PreEndingRoadDepth",
                                "MainPlayerRunnerForwardSpeed", "EnableDebugConsole"})
        liveValues.erase(changed);
    for (const auto& [key, value] : liveValues) EXPECT_EQ(value, assetBefore.at(key)) << key;
}

// The service serves a value for every key; which keys may change depends on the auto mode.
class GameConfigsEveryKeyServed : public GameConfigsTest {
protected:
    // Serves each key a value meant to differ from its default. A key that stays the same
    // afterwards was therefore refused, and did not just happen to receive an equal value.
    void SetUp() override {
        GameConfigs probe;
        using Kind = Snapshot::Kind;
        for (const auto& e : Snapshot::Of(probe).entries) {
            switch (e.kind) {
                case Kind::Bool:
                    // Serves the opposite of the default: a key that is "false" gets true, and the
                    // other way round.
                    store.SetBool(e.name, e.value == "false");
                    break;
                case Kind::Number:
                    store.SetInt(e.name, 7);
                    break;  // no key defaults to 7
                case Kind::NumberArray:
                    // Number arrays are served as one text with the entries joined by underscores,
                    // so this stands for two entries of 7.
                    store.SetString(e.name, "7_7");
                    break;
                // Takes both Text and Other. The text is a fitting value for a plain string but
                // not for an array of objects.
                default:
                    store.SetString(e.name, "Remote");
                    break;
            }
        }
    }
    RemoteConfigStore store;
};

TEST_F(GameConfigsEveryKeyServed, AutoModeOffChangesNothing) {
    GameConfigs configs;
    // Switched off before the snapshot, so that this change is part of the reference.
    configs.AutoRemoteConfig = false;
    const auto before = Snapshot::Of(configs).Values();
    configs.ApplyRemoteConfig(store);
    EXPECT_EQ(Snapshot::Of(configs).Values(), before);
    // The flag tells that the remote step has run, not that a value has changed.
    EXPECT_TRUE(configs.IsRemoteConfigApplied());
}

// Collects the keys that kept their value and compares them as an exact set. A new key that
// refuses its served value must be added to the list, and a listed key that starts to accept one
// makes the test fail.
TEST_F(GameConfigsEveryKeyServed, AutoModeOnChangesAllButDiscardedAndUnsupportedKeys) {
    GameConfigs configs;
    const auto before = Snapshot::Of(configs).Values();
    configs.ApplyRemoteConfig(store);
    const auto after = Snapshot::Of(configs).Values();
    std::set<std::string> unchanged;
    for (const auto& [key, value] : before)
        if (after.at(key) == value) unchanged.insert(key);
    EXPECT_EQ(unchanged, (std::set<std::string>{
                             // discarded
                             "AutoRemoteConfig", "YearItemDisplaySprites", "YearItemMaterials",
                             "YearItemOreMaterials", "PlinkoCoinMultiplierPrefab",
                             "PlinkoCoinMultiplierMaterials", "EnemyDeadMaterial",
                             "EnableCursorImage", "HideUnnecessaryUI",
                             // kinds the service cannot supply
                             "ProjectileBounceAnimationCurve", "ProjectilePlacementReferences",
                             "MathGatePowerBodyMaterial", "MathGateRateBodyMaterial",
                             "MathGateRangeBodyMaterial", "MathGateBombBodyMaterial",
                             // 7 is outside the range (fractions 0..1, a coin at most 5),
                             // so the shipped value stays
                             "BackgroundDesaturation", "ProjectileInitPositionPercentage",
                             "RewardGrinderProgressValues", "PlinkoCoinSize"}));
}

// Remote values outside a key's range keep the shipped value; the rest of the keys still apply.
TEST_F(GameConfigsTest, RemoteValuesOutsideTheirRangeKeepTheShippedValue) {
    // The served JSON and the key whose refusal must be named in the warning.
    struct Case {
        const char* json;
        const char* key;
    };
    // The bounds are tried from both sides, with a coin size far too large and one below zero. One
    // bad entry, the -5 among the prices, rejects the whole array, and a forward speed of exactly
    // 0 is already outside its range.
    const Case cases[] = {
        {R"({"LevelCompleteRewardAmountMoney": -1000000})", "LevelCompleteRewardAmountMoney"},
        {R"({"PlinkoCoinSize": 1e30})", "PlinkoCoinSize"},
        {R"({"PlinkoCoinSize": -0.7})", "PlinkoCoinSize"},
        {R"({"PlinkoMultiplierBuyPrices": [10, -5, 30]})", "PlinkoMultiplierBuyPrices"},
        {R"({"MainPlayerRunnerForwardSpeed": 0})", "MainPlayerRunnerForwardSpeed"},
        {R"({"BackgroundDesaturation": 2})", "BackgroundDesaturation"},
    };
    for (const Case& c : cases) {
        GameConfigs configs;
        const auto before = Snapshot::Of(configs).Values();
        RemoteConfigStore store;
        ASSERT_TRUE(store.LoadFromString(c.json, "remote.json")) << c.json;
        // A valid value served next to the bad one shows that a refusal does not stop the other
        // keys.
        store.SetInt("StartingMoney", 50);
        // Capturing starts only now, so that the count below covers ApplyRemoteConfig and not the
        // loading of the store.
        LogCapture log;
        configs.ApplyRemoteConfig(store);
        auto after = Snapshot::Of(configs).Values();
        EXPECT_EQ(after.at("StartingMoney"), "50") << c.json;
        // The one accepted change is undone in the map, so that a single comparison covers all the
        // other keys, the refused one included.
        after["StartingMoney"] = before.at("StartingMoney");
        EXPECT_EQ(after, before) << c.json;
        // Exactly one warning: the refused key is reported once and the accepted one not at all.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.json;
        EXPECT_TRUE(log.Contains(std::string("key '") + c.key + "'")) << c.json;
    }
}

// Ties the shipped file to the code in both directions and checks the bounds that the defaults
// alone do not guarantee for edited values.
TEST_F(GameConfigsTest, ShippedConfigurationLoadsAndListsEveryKey) {
    GameConfigs configs;
    std::string error;
    ASSERT_TRUE(engine::JsonFieldReader::Load(kShippedPath, configs, error)) << error;

    // A designer opening the file sees every key, not only the ones that differ from the code.
    std::ifstream in(kShippedPath);
    // Parsed a second time as plain JSON, because after Load a key missing from the file looks the
    // same as one that holds its default.
    const nlohmann::json file = nlohmann::json::parse(in);
    std::set<std::string> fileKeys, described;
    for (const auto& [key, value] : file.items()) fileKeys.insert(key);
    for (const auto& e : Snapshot::Of(configs).entries) described.insert(e.name);
    EXPECT_EQ(fileKeys, described);

    // Bounds the readers rely on: continued reads need an entry, the stat mapping needs a range,
    // the bounce needs a shape, and every multi-bomb projectile needs placement entries.
    for (const auto* a :
         {&configs.YearItemDropAmounts, &configs.PreEndingRoadDepth,
          &configs.PreEndingRoadBreakableHealth, &configs.PreEndingRoadBreakableMoneyReward,
          &configs.MiniGameLevelXPs, &configs.MathGateLimits})
        EXPECT_FALSE(a->empty());
    // A loop of its own, since these are float arrays and a braced list of pointers needs a single
    // type.
    for (const auto* a : {&configs.MainGunPowerPercentPerLevel, &configs.MainGunRatePercentPerLevel,
                          &configs.MainGunRangePercentPerLevel, &configs.PlinkoCoinMultiplierValues,
                          &configs.RewardGrinderProgressValues, &configs.YearUpgradesArray})
        EXPECT_FALSE(a->empty());
    // Strictly less: equal limits would leave a range of zero width.
    EXPECT_LT(configs.GunStatMinPercent, configs.GunStatMaxPercent);
    EXPECT_GT(configs.RewardGrinderProgressMinValue, 0.0f);
    // Two keys are the fewest that span a stretch of time; a single one would be a constant.
    EXPECT_GE(configs.ProjectileBounceAnimationCurve.size(), 2u);
    EXPECT_GE(configs.ProjectilePlacementReferences.size(), 1u);
    EXPECT_GT(configs.ProjectileTravelSpeed, 0.0f);
    EXPECT_GT(configs.GunMinRangeDistance, 0.0f);
}

// Fields left out of an element read as zero, here inTangent and the y of the point. A misspelt
// key is an error and not skipped.
TEST_F(GameConfigsTest, CurveAndVectorArraysLoadAsObjects) {
    GameConfigs configs;
    std::string error;
    ASSERT_TRUE(engine::JsonFieldReader::LoadText(
        R"({"ProjectileBounceAnimationCurve": [{"time": 0.5, "value": 1, "outTangent": -2}],
            "ProjectilePlacementReferences": [{"x": 1, "z": -1}]})",
        "configs.json", [&](FieldVisitor& v) { configs.VisitFields(v); }, error))
        << error;
    ASSERT_EQ(configs.ProjectileBounceAnimationCurve.size(), 1u);
    EXPECT_FLOAT_EQ(configs.ProjectileBounceAnimationCurve[0].time, 0.5f);
    EXPECT_FLOAT_EQ(configs.ProjectileBounceAnimationCurve[0].inTangent, 0.0f);
    EXPECT_FLOAT_EQ(configs.ProjectileBounceAnimationCurve[0].outTangent, -2.0f);
    ASSERT_EQ(configs.ProjectilePlacementReferences.size(), 1u);
    EXPECT_EQ(configs.ProjectilePlacementReferences[0], glm::vec3(1, 0, -1));

    EXPECT_FALSE(engine::JsonFieldReader::LoadText(R"({"StartingMony": 5})", "configs.json",
                                                   [&](FieldVisitor& v) { configs.VisitFields(v); },
                                                   error));
    // The message gives the path from the root of the document, so a typo in a long file can be
    // found.
    EXPECT_THAT(error, testing::HasSubstr("$.StartingMony: unknown key"));
}
