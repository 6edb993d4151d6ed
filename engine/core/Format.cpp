/*
 * Turns floats, doubles and 64-bit integers into text by pattern, and adds two helpers for
 * rounding to int and comparing floats. Each Number overload reduces a finite value to a Decimal,
 * so rounding, grouping and padding work on decimal digits and not on binary fractions.
 * FormatDecimal then picks the route: a letter with an optional precision goes to General, Fixed
 * or the D padding, and other text is split into tokens by ParseCustom and filled with digits by
 * Custom. The digit helpers rely on a Decimal having no trailing zeros, so code that builds or
 * rounds one strips them.
 */
#include "engine/core/Format.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// A finite number as its decimal digits: value = 0.digits x 10^pointPos, i.e. the decimal point
// sits after the first pointPos digits (pointPos may be negative or beyond the digits). digits
// has no leading or trailing zeros; zero is an empty digit string. Working on digits rather than
// on the binary value keeps rounding ties where a reader sees them (0.25 is a tie, 0.35f too).
struct Decimal {
    bool negative = false;
    std::string digits;
    // 12.5 is "125" with pointPos 2, 1200 is "12" with pointPos 4, and 0.05 is "5" with pointPos
    // -1.
    int pointPos = 0;
};

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero must have pointPos 0: a leftover positive one would make IntegerDigits pad it out to
    // several zeros.
    if (d.digits.empty()) d.pointPos = 0;
}

// The binary value rounded to `significant` digits (the exact value, correctly rounded, whatever
// the process locale; a float widens to a double exactly).
template <typename F>
Decimal FromFloating(F value, int significant) {
    // Scientific notation has one digit before the point, so it needs one decimal fewer than the
    // significant digits.
    const std::string scientific = NumberText::Scientific(value, std::max(significant, 1) - 1);
    const std::string_view text(scientific);
    Decimal d;
    std::size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] != 'e'; ++i)
        if (text[i] != '.') d.digits.push_back(text[i]);
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over. "1.25e+01" gives exponent
    // 1 and pointPos 2.
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    d.pointPos = exponent + 1;
    StripTrailingZeros(d);
    // Negative zero loses its sign here and prints as plain 0.
    if (d.digits.empty()) d.negative = false;
    return d;
}

Decimal FromInteger(bool negative, std::uint64_t magnitude) {
    Decimal d;
    d.negative = negative && magnitude != 0;
    d.digits = std::to_string(magnitude);
    // Taken before the zeros are stripped, so 1200 keeps pointPos 4 with digits "12".
    d.pointPos = static_cast<int>(d.digits.size());
    if (magnitude == 0) d.digits.clear();
    StripTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding to nearest with halves to even.
void RoundToDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // With a negative keep even the first digit lies beyond the one that decides the rounding, so
    // the value is under a tenth of the last kept unit and becomes zero.
    if (keep < 0) {
        d.digits.clear();
    } else {
        const char first = d.digits[keep];
        const bool more = keep + 1 < static_cast<int>(d.digits.size());  // no trailing zeros
        const bool prevOdd = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
        // A 5 is a tie only when nothing follows it. To one decimal, 0.25 gives 0.2 because 2 is
        // even, 0.35 gives 0.4, and 0.251 goes up to 0.3.
        const bool up = first > '5' || (first == '5' && (more || prevOdd));
        d.digits.resize(keep);
        if (up) {
            // The carry turns nines into zeros. 9.96 to one decimal keeps "99", runs off the front
            // and becomes "1" with pointPos 2, which is 10.
            int i = keep - 1;
            while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.pointPos;
            }
        }
    }
    StripTrailingZeros(d);
    if (d.digits.empty()) d.negative = false;
}

// pointPos counts the digits before the point, so 12.345 to one decimal keeps 2 + 1 digits. For
// 0.004 the sum is -2 + 1, and the result is zero.
void RoundToDecimals(Decimal& d, int decimals) {
    RoundToDigits(d, d.pointPos + decimals);
}

// Empty below 1, so callers add a 0 where they want one. Stripped zeros come back here: "12" with
// pointPos 4 gives "1200".
std::string IntegerDigits(const Decimal& d) {
    if (d.pointPos <= 0) return {};
    std::string s = d.digits.substr(0, std::min<std::size_t>(d.pointPos, d.digits.size()));
    s.append(d.pointPos - s.size(), '0');
    return s;
}

// A negative pointPos brings back the zeros after the point: "5" with pointPos -1 gives "05".
std::string FractionDigits(const Decimal& d) {
    if (static_cast<int>(d.digits.size()) <= d.pointPos) return {};
    if (d.pointPos >= 0) return d.digits.substr(d.pointPos);
    return std::string(-d.pointPos, '0') + d.digits;
}

void AppendGrouped(std::string& out, const std::string& intDigits) {
    for (std::size_t i = 0; i < intDigits.size(); ++i) {
        out.push_back(intDigits[i]);
        // Groups are counted from the right: 1234567 gets its commas after the 1 and the 4.
        const std::size_t right = intDigits.size() - 1 - i;
        if (right > 0 && right % 3 == 0) out.push_back(',');
    }
}

// Expects a value that is already rounded, as precision only chooses the notation here. With
// precision 7, 0.0001 stays as it is, 0.00001 becomes 1E-05 and the rounded 12345678 becomes
// 1.234568E+07.
std::string General(const Decimal& d, int precision) {
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    const int exponent = d.pointPos - 1;
    if (exponent < -4 || exponent >= precision) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) out.append(".").append(d.digits, 1);
        const int magnitude = std::abs(exponent);
        out.append(exponent < 0 ? "E-" : "E+");
        if (magnitude < 10) out.push_back('0');
        out.append(std::to_string(magnitude));
        return out;
    }
    const std::string intDigits = IntegerDigits(d);
    out.append(intDigits.empty() ? "0" : intDigits);
    const std::string frac = FractionDigits(d);
    if (!frac.empty()) out.append(".").append(frac);
    return out;
}

std::string Fixed(Decimal d, int decimals, bool grouped) {
    RoundToDecimals(d, decimals);
    std::string out = d.negative ? "-" : "";
    std::string intDigits = IntegerDigits(d);
    if (intDigits.empty()) intDigits = "0";
    if (grouped)
        AppendGrouped(out, intDigits);
    else
        out.append(intDigits);
    if (decimals > 0) {
        std::string frac = FractionDigits(d);
        // Rounding has left at most `decimals` fraction digits, so the subtraction can't wrap. 1.5
        // with two decimals gets one zero.
        frac.append(decimals - frac.size(), '0');
        out.append(".").append(frac);
    }
    return out;
}

// One piece of a custom pattern.
struct Token {
    enum Kind { Zero, Hash, Point, Literal } kind;
    std::string text;  // Literal only
};

// The minimum counts drive the zero padding. minIntDigits runs from the first 0 to the point and
// minFracDigits from the point to the last 0, so "#0##.#0#" needs at least three integer digits
// and two decimals.
struct CustomPattern {
    std::vector<Token> tokens;
    int intPlaceholders = 0;
    int minIntDigits = 0;
    int fracPlaceholders = 0;
    int minFracDigits = 0;
    bool grouped = false;
};

CustomPattern ParseCustom(std::string_view pattern) {
    CustomPattern p;
    bool inFraction = false;
    int firstZero = -1;
    auto literal = [&p](std::string_view s) {
        if (!p.tokens.empty() && p.tokens.back().kind == Token::Literal)
            p.tokens.back().text.append(s);
        else
            p.tokens.push_back({Token::Literal, std::string(s)});
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '0' || c == '#') {
            p.tokens.push_back({c == '0' ? Token::Zero : Token::Hash, {}});
            if (inFraction) {
                ++p.fracPlaceholders;
                if (c == '0') p.minFracDigits = p.fracPlaceholders;
            } else {
                if (c == '0' && firstZero < 0) firstZero = p.intPlaceholders;
                ++p.intPlaceholders;
            }
        } else if (c == '.') {
            // Only the first point is the decimal point; later ones are dropped, as are commas
            // after it.
            if (!inFraction) p.tokens.push_back({Token::Point, {}});
            inFraction = true;
        } else if (c == ',') {
            // A comma anywhere before the point turns on grouping for the whole integer part; it
            // marks no position of its own.
            if (!inFraction) p.grouped = true;
        } else if (c == '\\' && i + 1 < pattern.size()) {
            // The increment steps past the backslash, so the escaped character isn't parsed as a
            // placeholder. A backslash at the very end becomes a literal itself.
            literal(pattern.substr(++i, 1));
        } else if (c == '\'' || c == '"') {
            const std::size_t end = pattern.find(c, i + 1);
            // An unclosed quote runs to the end of the pattern.
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            literal(pattern.substr(i + 1, stop - i - 1));
            i = stop;
        } else {
            literal(pattern.substr(i, 1));
        }
    }
    if (firstZero >= 0) p.minIntDigits = p.intPlaceholders - firstZero;
    return p;
}

std::string Custom(Decimal d, std::string_view pattern) {
    const CustomPattern p = ParseCustom(pattern);
    // Rounding comes before the layout because a carry can add an integer digit: 9.96 under "0.0"
    // is laid out as 10.0.
    RoundToDecimals(d, p.fracPlaceholders);

    std::string intDigits = IntegerDigits(d);
    if (static_cast<int>(intDigits.size()) < p.minIntDigits)
        intDigits.insert(0, p.minIntDigits - intDigits.size(), '0');
    std::string frac = FractionDigits(d);
    if (static_cast<int>(frac.size()) < p.minFracDigits)
        frac.append(p.minFracDigits - frac.size(), '0');

    // The sign goes before everything, literals included: -5 under "$0" gives "-$5".
    std::string out = d.negative ? "-" : "";
    const int n = p.intPlaceholders;
    const int len = static_cast<int>(intDigits.size());
    int placeholder = 0;      // integer placeholders seen so far
    int fracPlaceholder = 0;  // fraction placeholders seen so far
    bool inFraction = false;
    auto emitIntDigit = [&](int index) {
        out.push_back(intDigits[index]);
        // Padding zeros are grouped like other digits: 12 under "0,000" gives "0,012".
        const int right = len - 1 - index;
        if (p.grouped && right > 0 && right % 3 == 0) out.push_back(',');
    };
    auto emitAllInt = [&] {
        for (int i = 0; i < len; ++i) emitIntDigit(i);
    };
    for (const Token& t : p.tokens) {
        switch (t.kind) {
            case Token::Literal:
                out.append(t.text);
                break;
            case Token::Point:
                if (n == 0) emitAllInt();  // ".##": integer digits still belong before the point
                inFraction = true;
                // With no decimals left the point goes too, so 3 under "0.##" gives "3".
                if (!frac.empty()) out.push_back('.');
                break;
            // Both kinds act alike because the zeros that a 0 demands are already in the digit
            // strings. Integer digits align to the right: 12345 under "000" gives 123 to the first
            // placeholder, then 4 and 5, while 5 under "###" appears only at the third.
            case Token::Zero:
            case Token::Hash:
                if (inFraction) {
                    if (fracPlaceholder < static_cast<int>(frac.size()))
                        out.push_back(frac[fracPlaceholder]);
                    ++fracPlaceholder;
                    break;
                }
                // The first placeholder also takes every digit the pattern has no room for.
                for (int i = placeholder == 0 ? 0 : len - n + placeholder;
                     i <= len - n + placeholder; ++i)
                    if (i >= 0) emitIntDigit(i);
                ++placeholder;
                break;
        }
    }
    if (n == 0 && !inFraction) emitAllInt();
    return out;
}

// Standard patterns are one letter with an optional precision of up to two digits ("G", "F2").
bool ParseStandard(std::string_view pattern, char& letter, int& precision) {
    // Short text such as "x0" also counts as standard, letter X with precision 0, and never
    // reaches Custom; "xy" fails on its second character and does.
    if (pattern.empty() || pattern.size() > 3) return false;
    if (!std::isalpha(static_cast<unsigned char>(pattern[0]))) return false;
    // -1 means that no precision was given, which keeps "F" apart from "F0".
    precision = -1;
    if (pattern.size() > 1) {
        precision = 0;
        for (char c : pattern.substr(1)) {
            if (c < '0' || c > '9') return false;
            precision = precision * 10 + (c - '0');
        }
    }
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
    return true;
}

// Shared path for all three number kinds. `makeDecimal(significant)` gives the value rounded to
// that many significant digits (0: the type's natural view).
template <typename MakeDecimal>
std::string FormatDecimal(MakeDecimal makeDecimal, int typeDigits, bool isInteger,
                          std::string_view pattern) {
    if (pattern.empty()) pattern = "G";
    char letter = 0;
    int precision = -1;
    if (!ParseStandard(pattern, letter, precision)) return Custom(makeDecimal(0), pattern);
    switch (letter) {
        case 'G': {
            // G0 acts as G. Integers get a limit that no 64-bit value reaches, so here they never
            // switch to exponent form.
            if (precision <= 0) return General(makeDecimal(0), isInteger ? 1 << 30 : typeDigits);
            Decimal d = makeDecimal(precision);
            // Integers ignore the digit count passed to makeDecimal and are rounded only here:
            // 12345 as G2 gives 1.2E+04.
            RoundToDigits(d, precision);
            return General(d, precision);
        }
        case 'F':
            // Starts from the type's natural digits, so a float shows zeros past its seventh:
            // 123456789 as F0 gives 123456800.
            return Fixed(makeDecimal(0), precision < 0 ? 2 : precision, false);
        case 'N':
            return Fixed(makeDecimal(0), precision < 0 ? 2 : precision, true);
        case 'D':
            // The precision counts digits without the sign, so -5 as D3 gives -005. A float or
            // double falls out to the error below.
            if (isInteger) {
                Decimal d = makeDecimal(0);
                std::string digits = IntegerDigits(d);
                if (digits.empty()) digits = "0";
                if (precision > static_cast<int>(digits.size()))
                    digits.insert(0, precision - digits.size(), '0');
                return (d.negative ? "-" : "") + digits;
            }
            break;
        default:
            break;
    }
    Log::Error("Format: unsupported number pattern '{}'; writing the general form", pattern);
    return General(makeDecimal(0), isInteger ? 1 << 30 : typeDigits);
}

template <typename F>
std::string FormatFloating(F value, int typeDigits, std::string_view pattern) {
    // NaN and infinities must leave before the digit path, which needs a finite number; the
    // pattern has no effect on them.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    auto make = [value, typeDigits](int significant) {
        // An explicit precision may exceed the natural count: G9 asks a float for nine digits.
        return FromFloating(value, significant > 0 ? significant : typeDigits);
    };
    return FormatDecimal(make, typeDigits, false, pattern);
}

}  // namespace

std::string Format::Number(float value, std::string_view pattern) {
    return FormatFloating(value, 7, pattern);
}

std::string Format::Number(double value, std::string_view pattern) {
    return FormatFloating(value, 15, pattern);
}

std::string Format::Number(std::int64_t value, std::string_view pattern) {
    // Magnitude in unsigned arithmetic so that the most negative value has one too.
    const std::uint64_t magnitude = value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                              : static_cast<std::uint64_t>(value);
    auto make = [value, magnitude](int) { return FromInteger(value < 0, magnitude); };
    return FormatDecimal(make, 19, true, pattern);
}

std::string Format::Number(std::uint64_t value, std::string_view pattern) {
    auto make = [value](int) { return FromInteger(false, value); };
    return FormatDecimal(make, 20, true, pattern);
}

// Rounds to the nearest int with ties to even: 2.5 gives 2 and 3.5 gives 4. NaN gives 0.
int Format::RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // Clamping comes first because casting a double outside the int range is undefined.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // Done by hand rather than with nearbyint so that no caller's rounding mode can change it.
    const double floor = std::floor(value);
    const double diff = value - floor;  // exact for |value| < 2^31
    double result = floor;
    // fmod keeps the sign, so an odd negative floor gives -1 and the test must be against 0. -2.5
    // has floor -3 and diff 0.5, and moves up to -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0)) result = floor + 1.0;
    return static_cast<int>(result);
}

bool Format::Approximately(float a, float b) {
    // Catches equal infinities, whose difference would be NaN.
    if (a == b) return true;
    // The tolerance is a millionth of the larger magnitude: 100 and 100.00005 match within 0.0001,
    // but 0 and 0.0000001 do not. The second term keeps it above zero for the tiniest values.
    const float tolerance = std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

}  // namespace engine
