#pragma once
// The parameter bag of an analytics event: a few typed values by key plus one free string.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VornGames::Marketing {

/// Parameters of one analytics event. Each of the three maps holds at most MaxValuesPerType
/// entries, because the analytics services cap the parameters of an event; a value beyond the
/// cap is dropped with an error in the engine's error log and the event still carries the
/// first four. Maps keep their keys in the order they were first set, which is the order the
/// values are sent and printed in.
class Parameters {
public:
    /// Most entries one map may hold.
    static constexpr std::size_t MaxValuesPerType = 4;

    /// Text values, in order of first setting.
    using StringMap = std::vector<std::pair<std::string, std::string>>;
    /// 32-bit integer values, in order of first setting.
    using IntMap = std::vector<std::pair<std::string, std::int32_t>>;
    /// Double values, in order of first setting.
    using DoubleMap = std::vector<std::pair<std::string, double>>;

    /// An empty bag.
    static Parameters New() { return Parameters(); }

    /// Stores a text value (overwriting the key's value) unless the text map is full; a full
    /// map refuses even a key it already holds. Returns the bag for chaining.
    Parameters& Set(std::string_view key, std::string_view value);
    /// Stores an integer value under the same rule. Returns the bag.
    Parameters& Set(std::string_view key, std::int32_t value);
    /// Stores a double value under the same rule. Returns the bag.
    Parameters& Set(std::string_view key, double value);
    /// Sets the free string sent along with the values. Returns the bag.
    Parameters& CustomString(std::string_view data);

    /// Text values.
    const StringMap& stringVals() const { return stringVals_; }
    /// Integer values.
    const IntMap& intVals() const { return intVals_; }
    /// Double values.
    const DoubleMap& doubleVals() const { return doubleVals_; }
    /// The free string; empty when none was set.
    const std::string& customData() const { return customData_; }

    /// True when none of the three maps holds a value (the free string does not count).
    bool IsEmpty() const { return stringVals_.empty() && intVals_.empty() && doubleVals_.empty(); }

private:
    StringMap stringVals_;
    IntMap intVals_;
    DoubleMap doubleVals_;
    std::string customData_;
};

}  // namespace VornGames::Marketing
