/*
 * Checks how JSON text is read into plain structs that list their own fields. Each struct's
 * VisitFields names a key, the member it fills and sometimes a range; the reader walks that list,
 * so missing keys leave the defaults in place and keys not listed are errors. One half covers
 * types, nesting and exact error messages, the other covers ranges. Failures return false with a
 * message holding the file name and, for a bad value, its path from $.
 */
#include "engine/core/JsonFieldReader.h"

#include <gtest/gtest.h>

#include <array>

using engine::FieldVisitor;
using engine::JsonFieldReader;

namespace {

enum class Kind { Small, Large };
// Keep the names in enumerator order: Small is 0 and Large is 1, and the table holds nothing else
// to tie a name to its value.
constexpr std::array<const char*, 2> kKindNames = {"Small", "Large"};

struct Item {
    std::string Name = "item";
    float Volume = 1.0f;
    void VisitFields(FieldVisitor& v) {
        v.Field("Name", Name);
        v.Field("Volume", Volume);
    }
};

// Has one member of each supported shape, with defaults that a test can tell apart from loaded
// values.
struct Config {
    int Count = 3;
    bool Enabled = false;
    double Ratio = 0.5;
    std::vector<int> Steps{1, 2};
    glm::vec4 Tint{1, 1, 1, 1};
    Kind Size = Kind::Small;
    Item Main;
    std::vector<Item> Items;
    void VisitFields(FieldVisitor& v) {
        v.Field("Count", Count);
        v.Field("Enabled", Enabled);
        v.Field("Ratio", Ratio);
        v.Field("Steps", Steps);
        v.Field("Tint", Tint);
        v.Enum("Size", Size, kKindNames);
        v.Nested("Main", Main);
        v.Objects("Items", Items);
    }
};

// The name test.json is only a label for the messages; the text comes from memory.
bool Load(const std::string& text, Config& c, std::string& error) {
    return JsonFieldReader::LoadText(text, "test.json", [&](FieldVisitor& v) { c.VisitFields(v); }, error);
}

}  // namespace

TEST(JsonFieldReader, ReadsPresentKeysAndKeepsDefaults) {
    Config c;
    std::string error;
    // Leaves out Enabled, Ratio, Main.Name and the first item's Volume on purpose, to show that
    // defaults survive at the top level and inside nested objects.
    ASSERT_TRUE(Load(R"({"Count": 7, "Steps": [4, 5, 6], "Size": "Large", "Main": {"Volume": 0.25},
                         "Items": [{"Name": "a"}, {"Name": "b", "Volume": 2}], "Tint": [1, 0, 0, 0.5]})",
                     c, error))
        << error;
    EXPECT_EQ(c.Count, 7);
    EXPECT_FALSE(c.Enabled);
    EXPECT_DOUBLE_EQ(c.Ratio, 0.5);
    EXPECT_EQ(c.Steps, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(c.Size, Kind::Large);
    EXPECT_FLOAT_EQ(c.Main.Volume, 0.25f);
    EXPECT_EQ(c.Main.Name, "item");
    ASSERT_EQ(c.Items.size(), 2u);
    EXPECT_EQ(c.Items[1].Name, "b");
    EXPECT_FLOAT_EQ(c.Items[1].Volume, 2.0f);
    EXPECT_FLOAT_EQ(c.Tint.w, 0.5f);
}

TEST(JsonFieldReader, ErrorsNameFilePathAndExpectation) {
    struct Case {
        const char* json;
        const char* message;
    };
    // 1e999 does not fit a double, so it fails while parsing, with a line and a column counted
    // from 1. 1e300 parses but does not fit the float Volume, so it fails later, with a path;
    // -1e39 in Tint is the same case. A bad entry in Steps is named by index, while Tint is
    // reported as a whole.
    const Case cases[] = {
        {R"({"Count": "seven"})", "test.json: $.Count: expected an integer"},
        {R"({"Count": 1.5})", "test.json: $.Count: expected an integer"},
        {R"({"Enabled": 1})", "test.json: $.Enabled: expected true or false"},
        {R"({"Steps": [1, "x"]})", "test.json: $.Steps[1]: expected an array of integers"},
        {R"({"Size": "Huge"})", "test.json: $.Size: expected one of Small, Large"},
        {R"({"Items": [{"Volume": "loud"}]})", "test.json: $.Items[0].Volume: expected a number"},
        {R"({"Main": {"Pitch": 1}})", "test.json: $.Main.Pitch: unknown key"},
        {R"({"Colour": 1})", "test.json: $.Colour: unknown key"},
        {"{\n  \"Ratio\": 1e999}",
         "test.json: malformed JSON at line 2, column 12: number 1e999 is too large"},
        {R"({"Items": [{"Volume": 1e300}]})", "test.json: $.Items[0].Volume: expected a number"},
        {R"({"Tint": [1, 1, 1, -1e39]})", "test.json: $.Tint: expected an array of 4 numbers"},
        {R"({"Tint": [1, 0]})", "test.json: $.Tint: expected an array of 4 numbers"},
        {R"([1, 2])", "test.json: $: expected an object"},
    };
    for (const auto& c : cases) {
        Config config;
        std::string error;
        EXPECT_FALSE(Load(c.json, config, error)) << c.json;
        EXPECT_EQ(error, c.message) << c.json;
    }
    Config config;
    std::string error;
    // The text stops before the value, so only the start of the message is checked and not the
    // exact position.
    EXPECT_FALSE(Load("{\"Count\": ", config, error));
    EXPECT_NE(error.find("test.json: malformed JSON at line"), std::string::npos) << error;
    EXPECT_FALSE(JsonFieldReader::Load("/nonexistent/x.json", config, error));
    EXPECT_EQ(error, "/nonexistent/x.json: cannot be opened");
}

namespace {

// The defaults lie inside their own ranges, and each differs from the refused values below, so a
// leaked value would show.
struct Ranged {
    int Count = 1;
    long long Total = 1;
    float Duration = 1;
    double Share = 0.5;
    std::vector<int> Prices{1};
    std::vector<float> Shares{0.5f};
    float Offset = 0;
    // The third argument sets the range, which for a vector applies to each element. Offset has
    // none, so any number a float can hold is accepted.
    void VisitFields(FieldVisitor& v) {
        v.Field("Count", Count, engine::kNonNegative);
        v.Field("Total", Total, engine::Between(1, 100));
        v.Field("Duration", Duration, engine::kPositive);
        v.Field("Share", Share, engine::kFraction);
        v.Field("Prices", Prices, engine::kNonNegative);
        v.Field("Shares", Shares, engine::kFraction);
        v.Field("Offset", Offset);
    }
};

bool LoadRanged(const std::string& text, Ranged& r, std::string& error) {
    return JsonFieldReader::LoadText(
        text, "test.json", [&](FieldVisitor& v) { r.VisitFields(v); }, error);
}

}  // namespace

TEST(JsonFieldReader, ValuesOutsideTheirRangeAreRefusedWithTheRange) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Between includes both ends, so 0 and 101 are the nearest refused integers for 1..100.
    // kPositive refuses 0 itself, unlike kNonNegative.
    const Case cases[] = {
        {R"({"Count": -1})", "test.json: $.Count: expected an integer >= 0 (got -1)"},
        {R"({"Total": 0})", "test.json: $.Total: expected an integer 1..100 (got 0)"},
        {R"({"Total": 101})", "test.json: $.Total: expected an integer 1..100 (got 101)"},
        {R"({"Duration": 0})", "test.json: $.Duration: expected a number > 0 (got 0)"},
        {R"({"Duration": -0.5})", "test.json: $.Duration: expected a number > 0 (got -0.5)"},
        {R"({"Share": 1.5})", "test.json: $.Share: expected a number 0..1 (got 1.5)"},
        {R"({"Prices": [10, -1000000]})",
         "test.json: $.Prices[1]: expected an integer >= 0 (got -1000000)"},
        {R"({"Shares": [0, 2]})", "test.json: $.Shares[1]: expected a number 0..1 (got 2)"},
    };
    for (const auto& c : cases) {
        Ranged r;
        std::string error;
        EXPECT_FALSE(LoadRanged(c.json, r, error)) << c.json;
        EXPECT_EQ(error, c.message) << c.json;
        // A refused value never reaches the object.
        EXPECT_EQ(r.Count, 1);
        EXPECT_EQ(r.Total, 1);
        EXPECT_FLOAT_EQ(r.Duration, 1.0f);
        // For [10, -1000000] the first element is valid, yet the vector keeps its old content: an
        // array is taken whole or not at all.
        EXPECT_EQ(r.Prices, std::vector<int>{1});
    }
}

TEST(JsonFieldReader, RangeEndsAndUnrangedNumbersAreAccepted) {
    Ranged r;
    std::string error;
    // Sits on the accepted edges: 0 for kNonNegative, 100 for the upper end of Between, 0 and 1
    // for kFraction, and 1e-6 just above the excluded 0 of kPositive.
    ASSERT_TRUE(LoadRanged(R"({"Count": 0, "Total": 100, "Duration": 1e-6, "Share": 1,
                               "Prices": [0, 5], "Shares": [0, 1], "Offset": -1e30})",
                           r, error))
        << error;
    EXPECT_EQ(r.Count, 0);
    EXPECT_EQ(r.Total, 100);
    EXPECT_DOUBLE_EQ(r.Share, 1.0);
    EXPECT_EQ(r.Prices, (std::vector<int>{0, 5}));
    EXPECT_FLOAT_EQ(r.Offset, -1e30f);
}
