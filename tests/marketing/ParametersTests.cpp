// The event parameter bag: its per-map cap and its one-line text form.

#include "marketing/Parameters.h"

#include "engine/core/Log.h"
#include "marketing/MarketingUtilities.h"

#include <gtest/gtest.h>

namespace {

using VornGames::Marketing::Parameters;
using VornGames::Marketing::Utilities::MarketingUtilities;

// The cap is checked before the key is looked up, so both the new key and the repeated one are
// refused, giving two errors. The stored values stay as they were, with a still at 1.
TEST(ParametersTest, FifthStringValueIsDroppedWithError) {
    engine::LogCapture log;
    Parameters p = Parameters::New();
    p.Set("a", "1").Set("b", "2").Set("c", "3").Set("d", "4");
    // Filling the map to exactly four entries is not an error.
    EXPECT_TRUE(log.Lines().empty());

    p.Set("e", "5");
    p.Set("a", "overwritten");  // a full map refuses even a key it holds
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(log.Lines()[0].message,
              "You cannot set more than 4 string values for event parameters.");
    EXPECT_EQ(MarketingUtilities::ParamsToString(&p), "a:1, b:2, c:3, d:4");
}

// The type of the value picks the map, so one key can live in all three at once. Keys k0 to k3
// fill each map, and k4 is then refused once per map, which gives the three errors.
TEST(ParametersTest, EachMapHasItsOwnCap) {
    engine::LogCapture log;
    Parameters p;
    for (int i = 0; i < 5; ++i) {
        const std::string key = "k" + std::to_string(i);
        p.Set(key, i).Set(key, i + 0.5).Set(key, "s");
    }
    EXPECT_EQ(p.stringVals().size(), 4u);
    EXPECT_EQ(p.intVals().size(), 4u);
    EXPECT_EQ(p.doubleVals().size(), 4u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("4 integer values"));
    EXPECT_TRUE(log.Contains("4 double values"));
    EXPECT_TRUE(log.Contains("\"k4\""));
}

// Below the cap a repeated key replaces the value in place: a becomes 3 but stays ahead of b, and
// the size remains 2.
TEST(ParametersTest, OverwriteBelowCapKeepsFirstPosition) {
    Parameters p;
    p.Set("a", 1).Set("b", 2).Set("a", 3);
    ASSERT_EQ(p.intVals().size(), 2u);
    EXPECT_EQ(p.intVals()[0], (std::pair<std::string, std::int32_t>{"a", 3}));
    EXPECT_EQ(MarketingUtilities::ParamsToString(&p), "a:3, b:2");
}

// The text is grouped by type and not by call order: the second case sets d, i, s and reads s, i,
// d. A custom string is left out of the text, so a bag holding nothing else gives an empty one.
TEST(ParametersTest, TextListsStringsThenIntegersThenDoubles) {
    struct Case {
        Parameters bag;
        const char* text;
    };
    Case cases[] = {
        {Parameters::New().Set("a", "x").Set("b", 2), "a:x, b:2"},
        {Parameters::New().Set("d", 0.25).Set("i", -3).Set("s", "t"), "s:t, i:-3, d:0.25"},
        {Parameters::New().Set("big", 1e20).Set("third", 1.0 / 3.0),
         "big:1E+20, third:0.333333333333333"},
        {Parameters::New().CustomString("only custom"), ""},
        {Parameters::New().Set("PreEndingBlockReadableIndex", -1).CustomString("c"),
         "PreEndingBlockReadableIndex:-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(MarketingUtilities::ParamsToString(&c.bag), c.text);
    // A null bag is accepted and reads as empty.
    EXPECT_EQ(MarketingUtilities::ParamsToString(nullptr), "");
}

}  // namespace
