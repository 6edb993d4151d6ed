#include "engine/core/JsonFieldReader.h"

#include <gtest/gtest.h>

#include <array>

using engine::FieldVisitor;
using engine::JsonFieldReader;

namespace {

enum class Kind { Small, Large };
constexpr std::array<const char*, 2> kKindNames = {"Small", "Large"};

struct Item {
    std::string Name = "item";
    float Volume = 1.0f;
    void VisitFields(FieldVisitor& v) {
        v.Field("Name", Name);
        v.Field("Volume", Volume);
    }
};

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

bool Load(const std::string& text, Config& c, std::string& error) {
    return JsonFieldReader::LoadText(text, "test.json", [&](FieldVisitor& v) { c.VisitFields(v); }, error);
}

}  // namespace

TEST(JsonFieldReader, ReadsPresentKeysAndKeepsDefaults) {
    Config c;
    std::string error;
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
    EXPECT_FALSE(Load("{\"Count\": ", config, error));
    EXPECT_NE(error.find("test.json: malformed JSON at line"), std::string::npos) << error;
    EXPECT_FALSE(JsonFieldReader::Load("/nonexistent/x.json", config, error));
    EXPECT_EQ(error, "/nonexistent/x.json: cannot be opened");
}
