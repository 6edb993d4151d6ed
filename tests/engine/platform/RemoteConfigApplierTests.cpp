/*
 * Checks how values from a remote config store are written over the fields of a plain struct. The
 * struct's VisitFields names each field with its marks and range; the applier walks those fields,
 * looks up a key for each one it may take, and writes the value only if it parses and lies in
 * range. Number arrays travel as underscore-joined text, so parsing and formatting that text are
 * tested first. A rejected value leaves the field as it was, logs one warning and does not stop
 * the walk.
 */
#include "engine/platform/RemoteConfigApplier.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/platform/RemoteConfigStore.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

using engine::FieldVisitor;
using engine::kAssetReference;
using engine::kDiscardRemote;
using engine::kNamePrefix;
using engine::kRemoteParameter;
using engine::LogCapture;
using engine::LogLevel;
using engine::RemoteArrayText;
using engine::RemoteConfigApplier;
using engine::RemoteConfigStore;

namespace {

// ---- Array text ----

struct IntParseCase {
    // Spaces and tabs are dropped even inside a piece, so " 1 0\t_2 " gives 10 and 2. Wholly empty
    // text is a valid empty array, but an empty piece between, before or after underscores is an
    // error, and so is text holding just a space.
    const char* text;
    bool ok;
    std::vector<int> expected;  // when ok
    // This is the piece as the parser reports it, with its spaces kept: the text " " reports " ",
    // while "10_" reports an empty piece.
    const char* badPiece;       // when not ok
};

class RemoteArrayTextIntParse : public testing::TestWithParam<IntParseCase> {};

TEST_P(RemoteArrayTextIntParse, ParsesOrKeepsTheTarget) {
    const IntParseCase& c = GetParam();
    // The target starts with values no case expects, so a parse that appended to it or left it
    // alone on success would show. For "7" the result must be {7}, not {99, 98, 7}.
    std::vector<int> out{99, 98};
    std::string bad;
    ASSERT_EQ(RemoteArrayText::Parse(c.text, out, &bad), c.ok) << '"' << c.text << '"';
    if (c.ok) {
        EXPECT_EQ(out, c.expected);
    } else {
        // In "10_twenty_30" the first piece is valid, yet 10 must not appear here: the target
        // changes after the whole text has parsed, or not at all.
        EXPECT_EQ(out, (std::vector<int>{99, 98})) << "a failed parse must not touch the target";
        EXPECT_EQ(bad, c.badPiece);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RemoteArrayTextIntParse, testing::Values(
    IntParseCase{"", true, {}, ""},
    IntParseCase{"20_30_40", true, {20, 30, 40}, ""},
    IntParseCase{"10_ 20_30", true, {10, 20, 30}, ""},
    IntParseCase{" 1 0\t_2 ", true, {10, 2}, ""},
    IntParseCase{"-5_+7", true, {-5, 7}, ""},
    IntParseCase{"7", true, {7}, ""},
    IntParseCase{"10__30", false, {}, ""},
    IntParseCase{"10_", false, {}, ""},
    IntParseCase{"_", false, {}, ""},
    IntParseCase{" ", false, {}, " "},
    IntParseCase{"10_twenty_30", false, {}, "twenty"},
    IntParseCase{"1.5", false, {}, "1.5"},
    IntParseCase{"1e3", false, {}, "1e3"},
    IntParseCase{"2147483648", false, {}, "2147483648"},
    IntParseCase{"+-3", false, {}, "+-3"},
    IntParseCase{"1,000", false, {}, "1,000"},
    IntParseCase{"0x10", false, {}, "0x10"}));
// clang-format on

struct FloatParseCase {
    // Exponents in either case, a leading plus sign and a missing leading zero are accepted.
    // Infinity and NaN words are refused, as is 1e39, which is beyond the largest float of about
    // 3.4e38.
    const char* text;
    bool ok;
    std::vector<float> expected;
};

class RemoteArrayTextFloatParse : public testing::TestWithParam<FloatParseCase> {};

TEST_P(RemoteArrayTextFloatParse, ParsesInvariantNumbers) {
    const FloatParseCase& c = GetParam();
    // The value -1 must survive a failed parse and be gone after a good one, even when the good
    // one is empty. The pointer for the bad piece is left out here, so callers may omit it.
    std::vector<float> out{-1};
    ASSERT_EQ(RemoteArrayText::Parse(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.expected : std::vector<float>{-1});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteArrayTextFloatParse,
    testing::Values(FloatParseCase{"", true, {}},
                    FloatParseCase{"0.4_0.3_0.2_0.19", true, {0.4f, 0.3f, 0.2f, 0.19f}},
                    FloatParseCase{"3_ 2 _1.5", true, {3, 2, 1.5f}},
                    FloatParseCase{"-10_.5_1E+10_1e-05", true, {-10, 0.5f, 1e10f, 1e-5f}},
                    FloatParseCase{"+2.5", true, {2.5f}},
                    // A comma is a decimal point only in some cultures; the text is invariant.
                    FloatParseCase{"1,5", false, {}}, FloatParseCase{"0.4__0.2", false, {}},
                    FloatParseCase{"abc", false, {}}, FloatParseCase{"inf", false, {}},
                    FloatParseCase{"nan", false, {}}, FloatParseCase{"1e39", false, {}},
                    FloatParseCase{"1.5f", false, {}}));

TEST(RemoteArrayText, FormatsInTheGeneralInvariantForm) {
    EXPECT_EQ(RemoteArrayText::Format(std::vector<float>{0.4f, 0.3f, 0.2f, 0.19f}),
              "0.4_0.3_0.2_0.19");
    EXPECT_EQ(RemoteArrayText::Format(std::vector<float>{1.1f, -10, 1.5f, 0}), "1.1_-10_1.5_0");
    // The exponent carries a sign and at least two digits, hence E-05 rather than E-5.
    EXPECT_EQ(RemoteArrayText::Format(std::vector<float>{1e10f, 1e-5f}), "1E+10_1E-05");
    // Floats keep seven significant digits, so the eighth and ninth are rounded away: 0.123456789
    // becomes 0.1234568.
    EXPECT_EQ(RemoteArrayText::Format(std::vector<float>{0.123456789f}), "0.1234568");
    // Doubles keep fifteen significant digits, which is why a third ends after fifteen threes.
    EXPECT_EQ(RemoteArrayText::Format(std::vector<double>{0.1, 1.0 / 3.0}),
              "0.1_0.333333333333333");
    EXPECT_EQ(RemoteArrayText::Format(std::vector<int>{20, 30, 40}), "20_30_40");
    EXPECT_EQ(RemoteArrayText::Format(std::vector<long long>{5000000000LL, -1}), "5000000000_-1");
    EXPECT_EQ(RemoteArrayText::Format(std::vector<int>{}), "");
}

TEST(RemoteArrayText, DefaultTextReadsBackAsTheSameValues) {
    // The floats listed here need at most seven significant digits, so their text loses nothing
    // and exact comparison is right. A float that needs more digits would come back changed.
    const std::vector<std::vector<float>> floats = {
        {0.4f, 0.3f, 0.2f, 0.19f}, {1.1f, 1.2f, 1.3f}, {80, 60, 40, 20, 0}, {-10}, {}, {1e-5f}};
    for (const auto& values : floats) {
        // The 42 makes the empty list a real check: parsing its text has to clear the vector.
        std::vector<float> back{42};
        ASSERT_TRUE(RemoteArrayText::Parse(RemoteArrayText::Format(values), back));
        EXPECT_EQ(back, values);
    }
    // The limits show that both ends of int survive the trip, including the minimum, whose
    // magnitude is one more than the maximum.
    const std::vector<int> ints{std::numeric_limits<int>::min(), 0,
                                std::numeric_limits<int>::max()};
    std::vector<int> back;
    ASSERT_TRUE(RemoteArrayText::Parse(RemoteArrayText::Format(ints), back));
    EXPECT_EQ(back, ints);
}

// ---- Applying an object ----

enum class Look { Plain, Fancy };
// Names are looked up by enumerator value, so their order must match Look: Plain is 0 and Fancy is
// 1.
constexpr std::array<const char*, 2> kLookNames = {"Plain", "Fancy"};

struct Inner {
    int Count = 1;
    void VisitFields(FieldVisitor& v) { v.Field("Count", Count); }
};

// One field of every kind the description knows, with and without marks.
struct Tuning {
    // The tests compare against these defaults to tell a field that was taken from one that was
    // kept, so a changed default means changed expectations below.
    bool Enabled = false;
    int Priority = 1;
    long long Big = 2;
    float Volume = 0.5f;
    double Ratio = 0.25;
    std::string DisplayName = "Power";
    std::string Icon = "PowerIcon";
    std::vector<int> Prices{20, 30, 40};
    std::vector<long long> Stamps{1, 2};
    std::vector<float> Effects{0.4f, 0.3f, 0.2f, 0.19f};
    std::vector<double> Weights{0.5};
    std::vector<std::string> Tags{"a"};
    glm::vec3 Offset{1, 2, 3};
    glm::vec4 Tint{1, 1, 1, 1};
    Look Display = Look::Plain;
    Inner Nested;
    int Locked = 7;
    int Forced = 8;
    // This field carries both the discard and the parameter mark, to show which one wins when they
    // disagree.
    int ForcedLocked = 9;
    int Prefixed = 10;
    std::vector<int> PrefixedSteps{1};

    // The string given for each field is the key looked up in the store, and the order here is the
    // order of the walk. Forced comes after the arrays on purpose, since a later test uses it to
    // prove that a bad array does not end the walk.
    void VisitFields(FieldVisitor& v) {
        v.Field("Enabled", Enabled);
        v.Field("Priority", Priority);
        v.Field("Big", Big);
        v.Field("Volume", Volume);
        v.Field("Ratio", Ratio);
        v.Field("DisplayName", DisplayName);
        // Icon has the same type as DisplayName; the asset mark alone keeps the remote text out of
        // it.
        v.Field("Icon", Icon, kAssetReference);
        v.Field("Prices", Prices);
        v.Field("Stamps", Stamps);
        v.Field("Effects", Effects);
        v.Field("Weights", Weights);
        v.Field("Tags", Tags);
        v.Field("Offset", Offset);
        v.Field("Tint", Tint);
        v.Enum("Display", Display, kLookNames);
        v.Nested("Nested", Nested);
        v.Field("Locked", Locked, kDiscardRemote);
        v.Field("Forced", Forced, kRemoteParameter);
        v.Field("ForcedLocked", ForcedLocked, kRemoteParameter | kDiscardRemote);
        v.Field("Prefixed", Prefixed, kNamePrefix);
        v.Field("PrefixedSteps", PrefixedSteps, kNamePrefix | kRemoteParameter);
    }
};

class RemoteConfigApplierTest : public testing::Test {
protected:
    // Runs the applier on the fixture's struct and store. The prefix is empty by default, in which
    // case prefix-marked fields are looked up by their bare names.
    void Apply(bool autoMode, std::string_view prefix = {}) {
        RemoteConfigApplier::Apply(tuning, store, autoMode, prefix);
    }
    RemoteConfigStore store;
    Tuning tuning;
};

TEST_F(RemoteConfigApplierTest, AutoModeTakesEveryScalarAndNumberArray) {
    // Arrays come in both accepted forms here: Prices and Weights as JSON arrays, Stamps and
    // Effects as joined text. Big is above the int range, so it would be damaged if it passed
    // through an int.
    ASSERT_TRUE(store.LoadFromString(R"({
        "Enabled": true, "Priority": 5, "Big": 5000000000, "Volume": 0.75, "Ratio": 0.125,
        "DisplayName": "Mega", "Prices": [1, 2], "Stamps": "7_8_9", "Effects": "0.5_ 0.25",
        "Weights": [0.1, 0.2], "Forced": 80})",
                                     "remote.json"));
    Apply(true);
    EXPECT_TRUE(tuning.Enabled);
    EXPECT_EQ(tuning.Priority, 5);
    EXPECT_EQ(tuning.Big, 5000000000LL);
    EXPECT_FLOAT_EQ(tuning.Volume, 0.75f);
    EXPECT_DOUBLE_EQ(tuning.Ratio, 0.125);
    EXPECT_EQ(tuning.DisplayName, "Mega");
    EXPECT_EQ(tuning.Prices, (std::vector<int>{1, 2}));
    EXPECT_EQ(tuning.Stamps, (std::vector<long long>{7, 8, 9}));
    EXPECT_EQ(tuning.Effects, (std::vector<float>{0.5f, 0.25f}));
    EXPECT_EQ(tuning.Weights, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(tuning.Forced, 80);
}

TEST_F(RemoteConfigApplierTest, AbsentKeysLeaveFieldsExactlyAsTheyWere) {
    // 0.123456789f does not survive a trip through 7-digit text; an absent key must not round it.
    tuning.Effects = {0.123456789f, 1.0f / 3.0f};
    tuning.Weights = {0.1234567890123456789};
    // The store is empty in this test, so the whole struct should match this copy after the apply.
    // Exact comparison matters, because a field formatted to text and parsed back would differ in
    // its last digits.
    const Tuning before = tuning;
    Apply(true);
    EXPECT_EQ(tuning.Effects, before.Effects);
    EXPECT_EQ(tuning.Weights, before.Weights);
    EXPECT_EQ(tuning.Prices, before.Prices);
    EXPECT_EQ(tuning.Priority, before.Priority);
    EXPECT_EQ(tuning.DisplayName, before.DisplayName);
}

TEST_F(RemoteConfigApplierTest, SkipsKindsThatCannotComeFromTheService) {
    // "Fancy" is a valid name for Display and valid text for Icon, so these fields stay as they
    // are because their kind is skipped, not because the value fails to convert.
    for (const char* key : {"Icon", "Tags", "Offset", "Tint", "Display", "Nested", "Count"})
        store.SetString(key, "Fancy");
    // This replaces the text just set for Count with a number that fits the nested int. Count
    // staying at 1 then proves that the applier does not descend into nested structs.
    store.SetInt("Count", 50);
    Apply(true);
    EXPECT_EQ(tuning.Icon, "PowerIcon");
    EXPECT_EQ(tuning.Tags, (std::vector<std::string>{"a"}));
    EXPECT_EQ(tuning.Offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(tuning.Tint, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(tuning.Display, Look::Plain);
    EXPECT_EQ(tuning.Nested.Count, 1);
}

struct MarkCase {
    // The name becomes the suffix of the generated test's name, so it must be made of letters and
    // digits without spaces.
    const char* name;
    bool autoMode;
    // These are the values expected after the store offers 100 for each field; 7, 9 and 1 are the
    // defaults of Locked, ForcedLocked and Priority.
    int locked, forced, forcedLocked, priority;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from the fixture.
class RemoteConfigApplierMarks : public RemoteConfigApplierTest,
                                 public testing::WithParamInterface<MarkCase> {};

TEST_P(RemoteConfigApplierMarks, DiscardWinsAndAutoOffTakesOnlyParameters) {
    const MarkCase& c = GetParam();
    // With auto mode on, Priority becomes 100; with it off, Priority stays at 1 while Forced still
    // becomes 100. The two discarded fields keep 7 and 9 in both modes.
    for (const char* key : {"Locked", "Forced", "ForcedLocked", "Priority"}) store.SetInt(key, 100);
    Apply(c.autoMode);
    EXPECT_EQ(tuning.Locked, c.locked);
    EXPECT_EQ(tuning.Forced, c.forced);
    EXPECT_EQ(tuning.ForcedLocked, c.forcedLocked);
    EXPECT_EQ(tuning.Priority, c.priority);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoteConfigApplierMarks,
                         testing::Values(MarkCase{"AutoOn", true, 7, 100, 9, 100},
                                         MarkCase{"AutoOff", false, 7, 100, 9, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The prefix is put directly in front of the field name with no separator, so PowerUpgradeItem and
// Prefixed make PowerUpgradeItemPrefixed. Both the bare and the prefixed keys are stored with
// different values, so the result tells which one was read.
TEST_F(RemoteConfigApplierTest, PrefixMarkedFieldsUseThePrefixedKeyOnly) {
    store.SetInt("Prefixed", 1);
    store.SetInt("PowerUpgradeItemPrefixed", 2);
    store.SetString("PrefixedSteps", "5");
    store.SetString("PowerUpgradeItemPrefixedSteps", "6_7");
    store.SetInt("PowerUpgradeItemPriority", 3);  // unmarked fields never take the prefix
    store.SetInt("Priority", 4);
    Apply(true, "PowerUpgradeItem");
    EXPECT_EQ(tuning.Prefixed, 2);
    EXPECT_EQ(tuning.PrefixedSteps, (std::vector<int>{6, 7}));
    EXPECT_EQ(tuning.Priority, 4);

    // Without a prefix the marked field falls back to its bare name.
    Tuning plain;
    RemoteConfigApplier::Apply(plain, store, true);
    EXPECT_EQ(plain.Prefixed, 1);
    EXPECT_EQ(plain.PrefixedSteps, (std::vector<int>{5}));
}

// PrefixedSteps carries the parameter mark as well as the prefix mark, so it is taken with auto
// mode off. Prices has no mark and keeps its default although its key is present.
TEST_F(RemoteConfigApplierTest, AutoOffStillAppliesPrefixedParameterArrays) {
    store.SetString("ShootPrefixedSteps", "4_5");
    store.SetString("Prices", "1");
    Apply(false, "Shoot");
    EXPECT_EQ(tuning.PrefixedSteps, (std::vector<int>{4, 5}));
    EXPECT_EQ(tuning.Prices, (std::vector<int>{20, 30, 40}));
}

// A key that is present but empty differs from an absent key: it clears the array instead of
// keeping the default. Empty text and an empty JSON array count the same.
TEST_F(RemoteConfigApplierTest, RemoteEmptyTextEmptiesTheArray) {
    ASSERT_TRUE(store.LoadFromString(R"({"Prices": "", "Effects": []})", "remote.json"));
    Apply(true);
    EXPECT_TRUE(tuning.Prices.empty());
    EXPECT_TRUE(tuning.Effects.empty());
}

struct BadArrayCase {
    const char* key;
    const char* text;
    // The piece is what the warning has to quote; for "10__30" it is the empty text between the
    // two underscores.
    const char* piece;
};

class RemoteConfigApplierBadArray : public RemoteConfigApplierTest,
                                    public testing::WithParamInterface<BadArrayCase> {};

TEST_P(RemoteConfigApplierBadArray, KeepsTheFieldWarnsAndGoesOn) {
    const BadArrayCase& c = GetParam();
    store.SetString(c.key, c.text);
    store.SetInt("Forced", 55);  // declared after every array: the walk must reach it
    // Comparing all four arrays with this copy shows that the bad one was not partly written and
    // that its neighbours were left alone.
    const Tuning before = tuning;
    LogCapture log;
    Apply(true);
    EXPECT_EQ(tuning.Prices, before.Prices);
    EXPECT_EQ(tuning.Stamps, before.Stamps);
    EXPECT_EQ(tuning.Effects, before.Effects);
    EXPECT_EQ(tuning.Weights, before.Weights);
    EXPECT_EQ(tuning.Forced, 55);
    // One bad array gives exactly one warning, however many pieces it holds, and the warning names
    // both the key and the piece.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(std::string("'") + c.key + "'"));
    EXPECT_TRUE(log.Contains(std::string("piece '") + c.piece + "'"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoteConfigApplierBadArray,
                         testing::Values(BadArrayCase{"Prices", "10__30", ""},
                                         BadArrayCase{"Prices", "10_twenty_30", "twenty"},
                                         BadArrayCase{"Stamps", "1_2.5", "2.5"},
                                         BadArrayCase{"Effects", "0.4_0,3", "0,3"},
                                         BadArrayCase{"Weights", "0.5_", ""}));

// ---- Ranges ----

struct RangedTuning {
    // Each default lies inside the range given below, so keeping it after a refusal leaves a valid
    // value.
    int Reward = 100;
    long long Total = 5;
    float CoinSize = 0.7f;
    double Share = 0.5;
    std::vector<int> Prices{10, 20};
    std::vector<float> Shares{0.5f};
    int Prefixed = 3;
    int After = 0;
    void VisitFields(FieldVisitor& v) {
        v.Field("Reward", Reward, engine::kNonNegative);
        // Both ends belong to the range: 100 is taken in the last test, while 1000 is refused.
        v.Field("Total", Total, engine::Between(1, 100));
        // Zero is outside this range, unlike the non-negative one, and there is no upper limit
        // below 1e30.
        v.Field("CoinSize", CoinSize, engine::kPositive);
        v.Field("Share", Share, engine::kFraction);
        // On an array the range applies to each element, and one bad element refuses the whole
        // array: "10_-5_30" leaves 10 and 20 in place.
        v.Field("Prices", Prices, engine::kNonNegative);
        // Fractions include both 0 and 1, so "0_1" is taken and "0.5_7" is refused.
        v.Field("Shares", Shares, engine::kFraction);
        v.Field("Prefixed", Prefixed, engine::kNonNegative, kNamePrefix);
        v.Field("After", After);
    }
};

struct OutOfRangeCase {
    const char* json;  // one key, plus "After" to show the walk goes on
    // This is the key as looked up, so for the marked field it includes the prefix: Item_Prefixed,
    // not Prefixed.
    const char* key;
};

class RemoteConfigApplierOutOfRange : public testing::TestWithParam<OutOfRangeCase> {};

TEST_P(RemoteConfigApplierOutOfRange, KeepsTheCurrentValueAndWarnsNamingTheKey) {
    const OutOfRangeCase& c = GetParam();
    RemoteConfigStore store;
    ASSERT_TRUE(store.LoadFromString(c.json, "remote.json")) << c.json;
    RangedTuning tuning;
    // The capture starts after the load, so the count below covers only what the applier logs.
    LogCapture log;
    RemoteConfigApplier::Apply(tuning, store, true, "Item_");
    EXPECT_EQ(tuning.Reward, 100);
    EXPECT_EQ(tuning.Total, 5);
    EXPECT_FLOAT_EQ(tuning.CoinSize, 0.7f);
    EXPECT_DOUBLE_EQ(tuning.Share, 0.5);
    EXPECT_EQ(tuning.Prices, (std::vector<int>{10, 20}));
    EXPECT_EQ(tuning.Shares, std::vector<float>{0.5f});
    EXPECT_EQ(tuning.Prefixed, 3);
    // After is visited last, so the value 1 proves that the walk went on past the refused field.
    EXPECT_EQ(tuning.After, 1);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1) << c.json;
    EXPECT_TRUE(log.Contains(std::string("key '") + c.key + "'")) << c.json;
    EXPECT_TRUE(log.Contains("is outside")) << c.json;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteConfigApplierOutOfRange,
    testing::Values(OutOfRangeCase{R"({"Reward": -1000000, "After": 1})", "Reward"},
                    OutOfRangeCase{R"({"Total": 1000, "After": 1})", "Total"},
                    OutOfRangeCase{R"({"CoinSize": 0, "After": 1})", "CoinSize"},
                    OutOfRangeCase{R"({"CoinSize": -1e30, "After": 1})", "CoinSize"},
                    OutOfRangeCase{R"({"Share": 1.01, "After": 1})", "Share"},
                    OutOfRangeCase{R"({"Prices": "10_-5_30", "After": 1})", "Prices"},
                    OutOfRangeCase{R"({"Prices": [10, -1], "After": 1})", "Prices"},
                    OutOfRangeCase{R"({"Shares": "0.5_7", "After": 1})", "Shares"},
                    OutOfRangeCase{R"({"Item_Prefixed": -2, "After": 1})", "Item_Prefixed"}));

TEST(RemoteConfigApplierRanges, ValuesInsideTheRangeAreTaken) {
    RemoteConfigStore store;
    // The values sit on the edges where a range has them: 0 for non-negative, 100 for the upper
    // bound of Total, and 0 and 1 for fractions. None of them may cause a warning.
    ASSERT_TRUE(store.LoadFromString(R"({"Reward": 0, "Total": 100, "CoinSize": 1e30,
        "Share": 1, "Prices": "0_5", "Shares": "0_1", "Item_Prefixed": 9})",
                                     "remote.json"));
    RangedTuning tuning;
    LogCapture log;
    RemoteConfigApplier::Apply(tuning, store, true, "Item_");
    EXPECT_EQ(tuning.Reward, 0);
    EXPECT_EQ(tuning.Total, 100);
    EXPECT_FLOAT_EQ(tuning.CoinSize, 1e30f);
    EXPECT_DOUBLE_EQ(tuning.Share, 1.0);
    EXPECT_EQ(tuning.Prices, (std::vector<int>{0, 5}));
    EXPECT_EQ(tuning.Shares, (std::vector<float>{0, 1}));
    EXPECT_EQ(tuning.Prefixed, 9);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
