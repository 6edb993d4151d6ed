/*
 * Builds string ids with a stored hash, prints ids for log lines and compares them by kind first,
 * then by value.
 */
#include "engine/tween/TweenId.h"

#include <fmt/format.h>

#include <functional>

namespace engine {

// The hash is read before the string is moved away, because hash_ is declared ahead of string_ and
// members initialise in that order.
TweenId::TweenId(std::string value)
    : kind_(Kind::String), hash_(std::hash<std::string>{}(value)), string_(std::move(value)) {}

std::string TweenId::ToString() const {
    switch (kind_) {
        case Kind::Int:
            return std::to_string(int_);
        case Kind::String:
            return fmt::format("\"{}\"", string_);
        default:
            return "(none)";
    }
}

bool TweenId::operator==(const TweenId& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Int:
            return int_ == other.int_;
        case Kind::String:
            return hash_ == other.hash_ && string_ == other.string_;
        default:
            return true;
    }
}

}  // namespace engine
