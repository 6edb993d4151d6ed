/*
 * Tests a number against the bounds of a FieldRange and puts those bounds into words for messages,
 * where an infinite bound counts as open and is left out.
 */
#include "engine/core/FieldVisitor.h"

#include "engine/core/Format.h"

#include <cmath>

namespace engine {

bool FieldRange::Contains(double value) const {
    // No tuning value means an infinity, whatever its range.
    if (!std::isfinite(value)) return false;
    if (minExclusive ? !(value > min) : !(value >= min)) return false;
    return value <= max;
}

std::string FieldRange::Text() const {
    const bool lower = std::isfinite(min);
    const bool upper = std::isfinite(max);
    const auto number = [](double v) { return Format::Number(v, "G"); };
    // An excluded minimum can't use the dotted form, so 0 excluded up to 1 reads "> 0 and <= 1".
    if (lower && upper && !minExclusive) return number(min) + ".." + number(max);
    std::string text;
    if (lower) text = (minExclusive ? "> " : ">= ") + number(min);
    if (upper) text += (text.empty() ? "<= " : " and <= ") + number(max);
    return text.empty() ? "any number" : text;
}

}  // namespace engine
