#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <optional>

using engine::NumberText;

namespace {

TEST(NumberText, ReadsOnlyWholeNumberTexts) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"0", 0.0},
        {"-2.5", -2.5},
        {"1e3", 1000.0},
        {"1.5E-2", 0.015},
        {".5", 0.5},
        {"5.", 5.0},
        {"-0", -0.0},
        {"2e+2", 200.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberText::ParseDouble(c.text), c.expected) << "'" << c.text << "'";
        EXPECT_EQ(NumberText::IsNumberText(c.text),
                  c.text == std::string_view("1e400") || c.expected.has_value())
            << "'" << c.text << "'";
    }
}

TEST(NumberText, ReadsTheNearestFloatAndRefusesFloatOverflow) {
    // 0.1 read as a double and then narrowed could land on the other side of a tie; read as a
    // float it is the float nearest to one tenth.
    EXPECT_EQ(NumberText::ParseFloat("0.1"), 0.1f);
    EXPECT_EQ(NumberText::ParseFloat("16777217"), 16777216.0f);  // halfway: to even
    EXPECT_EQ(NumberText::ParseFloat("3.4028235e38"), FLT_MAX);
    EXPECT_EQ(NumberText::ParseFloat("1e39"), std::nullopt);
    EXPECT_EQ(NumberText::ParseDouble("1e39"), 1e39);
}

TEST(NumberText, WritesCorrectlyRoundedScientificText) {
    EXPECT_EQ(NumberText::Scientific(1500.0, 2), "1.50e+03");
    EXPECT_EQ(NumberText::Scientific(-2e-7, 0), "-2e-07");
    EXPECT_EQ(NumberText::Scientific(0.0, 1), "0.0e+00");
    // 0.35f is 0.3499999940...: exact rounding goes down where a decimal reading would go up.
    EXPECT_EQ(NumberText::Scientific(0.35f, 0), "3e-01");
    EXPECT_EQ(NumberText::Scientific(2.5, 0), "2e+00");  // an exact tie: to even
    EXPECT_EQ(NumberText::Scientific(1e300, 3), "1.000e+300");
}

TEST(NumberText, IgnoresTheProcessLocale) {
    // A locale with a decimal comma, where the machine has one; the texts must not change.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool comma =
        std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    EXPECT_EQ(NumberText::ParseDouble("1.25"), 1.25);
    EXPECT_EQ(NumberText::Scientific(1.25, 2), "1.25e+00");
    std::setlocale(LC_ALL, before.c_str());
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma on this machine";
}

}  // namespace
