#include "engine/core/NumberText.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace engine {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Streams in the classic locale convert with the C library's correctly rounded conversions and
// never look at the process locale. The text is checked first, so no platform's wider reading
// (hexadecimal, "inf") gets a say.
template <typename F>
std::optional<F> Parse(std::string_view text) {
    if (!NumberText::IsNumberText(text)) return std::nullopt;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    F value{};
    in >> value;
    if (in.fail() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

bool NumberText::IsNumberText(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t start = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i == start) return false;
    }
    return i == text.size();
}

std::optional<double> NumberText::ParseDouble(std::string_view text) {
    return Parse<double>(text);
}

std::optional<float> NumberText::ParseFloat(std::string_view text) {
    return Parse<float>(text);
}

std::string NumberText::Scientific(double value, int digitsAfterPoint) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::scientific, std::ios::floatfield);
    out.precision(digitsAfterPoint < 0 ? 0 : digitsAfterPoint);
    out << value;
    return out.str();
}

}  // namespace engine
