#pragma once
// The id a tween can carry so that related tweens can be killed or completed together.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// An int or a string naming tweens. Ints and strings never match each other (7 is not "7").
class TweenId {
public:
    /// No id.
    TweenId() = default;
    /// An integer id.
    TweenId(int value) : kind_(Kind::Int), int_(value) {}
    /// A string id.
    TweenId(std::string value);
    /// A string id.
    TweenId(std::string_view value) : TweenId(std::string(value)) {}
    /// A string id.
    TweenId(const char* value) : TweenId(std::string(value ? value : "")) {}

    /// True when this is no id.
    bool IsNone() const { return kind_ == Kind::None; }
    /// True when this is an integer id.
    bool IsInt() const { return kind_ == Kind::Int; }
    /// True when this is a string id.
    bool IsString() const { return kind_ == Kind::String; }
    /// The integer (0 unless IsInt).
    int AsInt() const { return int_; }
    /// The string (empty unless IsString).
    const std::string& AsString() const { return string_; }
    /// Readable form for log lines: 7, "name", or (none).
    std::string ToString() const;

    /// Same kind and same value.
    bool operator==(const TweenId& other) const;
    /// Not the same id.
    bool operator!=(const TweenId& other) const { return !(*this == other); }

private:
    enum class Kind : std::uint8_t { None, Int, String };

    Kind kind_ = Kind::None;
    int int_ = 0;
    std::uint64_t hash_ = 0;  // of the string, so most mismatches cost one compare
    std::string string_;
};

}  // namespace engine
