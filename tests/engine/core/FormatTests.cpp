/*
 * Pins down the exact text that numbers turn into under standard patterns such as G, F1 or N0 and
 * custom ones such as #,0 or 0.##k. Most tests are tables of value, pattern and expected text, run
 * through one shared helper. The last two tests cover numeric helpers instead: rounding a double
 * to an int, and comparing floats with a tolerance.
 */
#include "engine/core/Format.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

using engine::Format;

namespace {

template <typename T>
struct Case {
    T value;
    const char* pattern;
    const char* expected;
};

// Taking the array by reference lets T and N be deduced. T also fixes the type passed to Number,
// so the same value can expect different text in a float and a double table.
template <typename T, std::size_t N>
void ExpectAll(const Case<T> (&cases)[N]) {
    for (const auto& c : cases)
        EXPECT_EQ(Format::Number(c.value, c.pattern), c.expected)
            << "value " << c.value << " pattern '" << c.pattern << "'";
}

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(Format, FloatGeneralUsesSevenSignificantDigits) {
    // Seven digits hide binary noise: 0.1f + 0.2f reads 0.3. 12345678 needs eight digits, so it
    // switches to an exponent, as does 0.00001, while 0.0001 stays plain. Negative zero loses its
    // sign, and infinity ignores the pattern.
    const Case<float> cases[] = {
        {1.5f, "G", "1.5"},
        {2.0f, "", "2"},
        {0.1f, "G", "0.1"},
        {0.1f + 0.2f, "G", "0.3"},
        {1.0f / 3.0f, "G", "0.3333333"},
        {-0.25f, "G", "-0.25"},
        {-0.0f, "G", "0"},
        {100.0f, "G", "100"},
        {1234567.0f, "G", "1234567"},
        {12345678.0f, "G", "1.234568E+07"},
        {1.5e10f, "G", "1.5E+10"},
        {0.0001f, "G", "0.0001"},
        {0.00001f, "G", "1E-05"},
        {3.14159f, "G3", "3.14"},
        {1234.5f, "G3", "1.23E+03"},
        {std::nanf(""), "G", "NaN"},
        {kInf, "0.00", "Infinity"},
        {-kInf, "G", "-Infinity"},
    };
    ExpectAll(cases);
}

TEST(Format, DoubleAndIntegerGeneral) {
    // Doubles get fifteen digits: 0.1 + 0.2 still reads 0.3, and 1e15, which would need sixteen,
    // turns to an exponent.
    const Case<double> doubles[] = {
        {0.1 + 0.2, "G", "0.3"},
        {1.0 / 3.0, "G", "0.333333333333333"},
        {123456789.0, "G", "123456789"},
        {1e15, "G", "1E+15"},
    };
    ExpectAll(doubles);
    // D3 pads the digits without counting the sign, so -7 gives -007. INT64_MIN has no positive
    // counterpart in 64 signed bits, so simply negating it would overflow.
    const Case<std::int64_t> ints[] = {
        {0, "G", "0"},
        {-42, "G", "-42"},
        {1234567890123, "G", "1234567890123"},
        {INT64_MIN, "G", "-9223372036854775808"},
        {7, "D3", "007"},
        {-7, "D3", "-007"},
        {1234567, "N0", "1,234,567"},
        {5, "F1", "5.0"},
    };
    ExpectAll(ints);
    EXPECT_EQ(Format::Number(12, "0.0"), "12.0");  // plain int goes through the integer path
    // This value is above INT64_MAX, so it must stay unsigned all the way to the text.
    EXPECT_EQ(Format::Number(UINT64_MAX, "#,0"), "18,446,744,073,709,551,615");
    EXPECT_EQ(Format::Number(40000u, "G"), "40000");
}

// Halves go to the even neighbour, judged on the digits a reader sees: 0.35f is a tie even though
// its binary value lies just below 0.35.
TEST(Format, FixedAndCustomPatternsRoundHalfToEven) {
    // 1234567.8f is first cut to seven digits, 1234568, so F2 can only add zeros. A result that
    // rounds to zero drops its minus sign, as -0.04f does, and # omits trailing zeros: 1.005f ties
    // to 1.00 and prints 1.
    const Case<float> cases[] = {
        {2.5f, "F1", "2.5"},         {2.25f, "F1", "2.2"},
        {2.35f, "F1", "2.4"},        {2.45f, "F1", "2.4"},
        {9.96f, "F1", "10.0"},       {0.05f, "F1", "0.0"},
        {0.15f, "F1", "0.2"},        {-0.04f, "F1", "0.0"},
        {1.0f, "F", "1.00"},         {2.5f, "F0", "2"},
        {3.5f, "F0", "4"},           {1234567.8f, "F2", "1234568.00"},
        {1234.5f, "N2", "1,234.50"}, {1.0f, "0.00", "1.00"},
        {3.14159f, "0.00", "3.14"},  {0.005f, "0.00", "0.00"},
        {0.015f, "0.00", "0.02"},    {1.25f, "0.#", "1.2"},
        {1.0f, "0.#", "1"},          {0.35f, "0.#", "0.4"},
        {0.25f, "0.#", "0.2"},       {-1.75f, "0.#", "-1.8"},
        {1.5f, "0.##", "1.5"},       {1.234f, "0.##", "1.23"},
        {1.005f, "0.##", "1"},       {12.345f, "0.##k", "12.34k"},
        {1.5f, "0.#k", "1.5k"},      {150.0f, "0.#M", "150M"},
        {5.0f, "00.0", "05.0"},      {0.5f, "#.##", ".5"},
        {0.5f, "0.0#", "0.5"},       {5.0f, "0 'pts'", "5 pts"},
        {5.0f, "\\#0", "#5"},
    };
    ExpectAll(cases);
}

TEST(Format, ThousandsSeparators) {
    const Case<std::int64_t> ints[] = {
        {0, "#,0", "0"},
        {999, "#,0", "999"},
        {1000, "#,0", "1,000"},
        {-999, "#,0", "-999"},
        {-1234567, "#,0", "-1,234,567"},
        {100000, "#,##0", "100,000"},
    };
    ExpectAll(ints);
    const Case<float> floats[] = {
        {1234.5f, "#,0", "1,234"},
        {1235.5f, "#,0", "1,236"},
        {0.4f, "#,0", "0"},
    };
    ExpectAll(floats);
}

TEST(Format, UnknownStandardPatternLogsAndFallsBackToGeneral) {
    engine::LogCapture log;
    EXPECT_EQ(Format::Number(1.5f, "X4"), "1.5");
    EXPECT_TRUE(log.Contains("X4"));
}

TEST(Format, RoundHalfEven) {
    // Results outside the int range clamp to its ends, and NaN becomes 0.
    const struct {
        double value;
        int expected;
    } cases[] = {
        {0.5, 0},   {1.5, 2},        {2.5, 2},         {3.5, 4},          {-0.5, 0},
        {-1.5, -2}, {-2.5, -2},      {2.4999, 2},      {2.5001, 3},       {-0.49, 0},
        {7.0, 7},   {1e10, INT_MAX}, {-1e10, INT_MIN}, {std::nan(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(Format, Approximately) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const struct {
        float a, b;
        bool expected;
    } cases[] = {
        {1.0f, 1.0f, true},           {1.0f, 1.0000001f, true},
        {1.0f, 1.00001f, false},      {-1.0f, 1.0f, false},
        {1e6f, 1e6f + 0.5f, true},  // tolerance scales with the magnitude: 1 here
        {1e6f, 1e6f + 2.0f, false},   {0.0f, 0.0f, true},
        {0.0f, 7 * tiny, true},  // near zero the floor of 8 smallest floats applies
        {0.0f, 8 * tiny, false},      {-1.0f, -1.0f, true},
        {kInf, kInf, true},           {std::nanf(""), std::nanf(""), false},
        {std::nanf(""), 0.0f, false},
    };
    for (const auto& c : cases) {
        // Checked in both orders because the tolerance depends on the values: it must not matter
        // which one comes first. The limit itself is excluded, as 7 * tiny passes against zero and
        // 8 * tiny does not.
        EXPECT_EQ(Format::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Format::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}
