#pragma once
// The publisher SDK's parameter bag: typed values by key plus one free string.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace VornGames::Marketing::Analytics {

/// Parameters of one publisher-SDK call. Each type keeps its own keys, in the order they were
/// first set; setting a key again replaces that type's value. No cap on the count.
class KestrelParameters {
public:
    /// Sets a text value.
    KestrelParameters& Set(std::string_view key, std::string_view value);
    /// Sets an integer value.
    KestrelParameters& Set(std::string_view key, std::int32_t value);
    /// Sets a double value.
    KestrelParameters& Set(std::string_view key, double value);
    /// Sets the free string.
    KestrelParameters& SetCustomString(std::string_view data);

    /// Text values.
    const std::vector<std::pair<std::string, std::string>>& Strings() const { return strings_; }
    /// Integer values.
    const std::vector<std::pair<std::string, std::int32_t>>& Ints() const { return ints_; }
    /// Double values.
    const std::vector<std::pair<std::string, double>>& Doubles() const { return doubles_; }
    /// The free string; empty when none.
    const std::string& CustomString() const { return custom_; }

    /// JSON object text: {"strings":{..},"ints":{..},"doubles":{..},"custom":".."}, leaving out
    /// the parts that are empty ("{}" for an empty bag).
    std::string ToJson() const;

private:
    std::vector<std::pair<std::string, std::string>> strings_;
    std::vector<std::pair<std::string, std::int32_t>> ints_;
    std::vector<std::pair<std::string, double>> doubles_;
    std::string custom_;
};

}  // namespace VornGames::Marketing::Analytics
