#pragma once
// Invariant-culture number texts (point as decimal separator, comma as thousands separator),
// the game's display rounding and its approximate float equality.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

/// Number formatting and rounding helpers. Stateless and independent of the process locale.
///
/// Patterns:
/// - "" or "G": general: at most 7 significant digits for float, 15 for double, every digit of
///   an integer; trailing zeros dropped; scientific ("1.5E+10", "1E-05") when the exponent is
///   below -4 or at least the digit count. "G3" limits to 3 significant digits.
/// - "F" / "F1" / "F2"...: fixed number of decimals (default 2). "N0" / "N2"...: the same with
///   thousands separators.
/// - custom: '0' (digit, shown even when zero), '#' (digit, shown only when significant), '.'
///   (decimal point), ',' between integer placeholders (thousands separators); anything else is
///   copied as is ('\' escapes one character, '...' or "..." quote a run), e.g. "0.00", "0.#",
///   "0.##k", "#,0".
/// Rounding is to nearest with halves to even, applied to the number's decimal digits (a float's
/// 7 significant digits, a double's 15), so 0.35f with "0.#" gives "0.4" and 0.25f gives "0.2".
/// A value that rounds to zero is written without a minus sign. NaN gives "NaN", infinities
/// "Infinity" and "-Infinity".
class Format {
public:
    /// Formats a float (7 significant digits) with the pattern.
    static std::string Number(float value, std::string_view pattern = "G");
    /// Formats a double (15 significant digits) with the pattern.
    static std::string Number(double value, std::string_view pattern = "G");
    /// Formats a signed integer (all digits) with the pattern.
    static std::string Number(std::int64_t value, std::string_view pattern = "G");
    /// Formats an unsigned integer (all digits) with the pattern.
    static std::string Number(std::uint64_t value, std::string_view pattern = "G");
    /// Formats any other integer type (int, long, unsigned...) with the pattern.
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, std::int64_t> &&
             !std::same_as<T, std::uint64_t>) static std::string
        Number(T value, std::string_view pattern = "G") {
        if constexpr (std::is_signed_v<T>)
            return Number(static_cast<std::int64_t>(value), pattern);
        else
            return Number(static_cast<std::uint64_t>(value), pattern);
    }

    /// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Saturates at the int
    /// range; NaN gives 0.
    static int RoundHalfEven(double value);

    /// True when |b - a| < max(0.000001 * max(|a|, |b|), 8 * smallest positive float), or when the
    /// two are equal (so equal infinities count as unchanged). NaN is never approximately anything.
    static bool Approximately(float a, float b);
};

}  // namespace engine
