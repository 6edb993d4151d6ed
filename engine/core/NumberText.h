#pragma once
// Decimal texts of floating-point numbers, read and written the same on every platform the game
// builds for and independent of the process locale (some standard libraries the game builds with
// lack the floating-point forms of std::to_chars and std::from_chars).

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Locale-independent conversions between floating-point numbers and decimal texts.
///
/// A number text is the whole of the text: an optional '-', digits with an optional decimal point
/// (at least one digit on either side of it), then an optional exponent ('e' or 'E', an optional
/// sign, digits). Nothing else is accepted: no leading '+', spaces, hexadecimal, "inf" or "nan".
class NumberText {
public:
    /// The double nearest to the text, or nullopt when it is no number text or overflows.
    static std::optional<double> ParseDouble(std::string_view text);
    /// The float nearest to the text, or nullopt when it is no number text or overflows.
    static std::optional<float> ParseFloat(std::string_view text);
    /// True when the text has the form of a number text (above).
    static bool IsNumberText(std::string_view text);
    /// A finite value in scientific notation, correctly rounded to `digitsAfterPoint` digits after
    /// the point, the exponent with a sign and at least two digits ("1.50e+03", "-2e-07").
    static std::string Scientific(double value, int digitsAfterPoint);
};

}  // namespace engine
