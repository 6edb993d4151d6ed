#pragma once
// Remote configuration values by key, as the publisher's service would serve them: typed
// reads that fall back to the caller's default whenever no usable value exists.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// Key/value store of remote overrides, fed from a JSON object (`--remote-config FILE`) or set
/// directly. Each read returns the stored value or, when the key is absent or its value does
/// not fit the read, the given default (the second case with a warning naming the key).
///
/// Value types: JSON true/false, integers, other numbers and text are kept as they are. An
/// array of numbers is kept as the text the game's array fields read: its elements in
/// invariant form joined by "_" ([20, 30, 40] becomes "20_30_40", [] becomes "").
/// Integer reads accept whole numbers written with a fraction (5.0); float reads accept
/// integers; Get accepts text and numbers (as their invariant text). Nothing else converts.
class RemoteConfigStore {
public:
    /// Separator of array elements in array text.
    static constexpr char kArraySeparator = '_';

    /// Text value of `key`, or `defaultValue`.
    std::string Get(std::string_view key, std::string_view defaultValue) const;
    /// Bool value of `key`, or `defaultValue`.
    bool GetBool(std::string_view key, bool defaultValue) const;
    /// 32-bit integer value of `key`, or `defaultValue` (also when out of range).
    int GetInt(std::string_view key, int defaultValue) const;
    /// 64-bit integer value of `key`, or `defaultValue` (also when out of range).
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) const;
    /// 32-bit float value of `key`, or `defaultValue` (also when out of float range).
    float GetFloat(std::string_view key, float defaultValue) const;
    /// 64-bit float value of `key`, or `defaultValue`.
    double GetDouble(std::string_view key, double defaultValue) const;

    /// True when a value is stored under `key` (whatever its type).
    bool HasKey(std::string_view key) const;
    /// Every stored key, in ascending byte order.
    std::vector<std::string> Keys() const;
    /// Number of stored keys.
    int Count() const { return static_cast<int>(values_.size()); }

    /// Stores text under `key`.
    void SetString(std::string_view key, std::string value);
    /// Stores a bool under `key`.
    void SetBool(std::string_view key, bool value);
    /// Stores an integer under `key`.
    void SetInt(std::string_view key, std::int64_t value);
    /// Stores a number under `key`.
    void SetDouble(std::string_view key, double value);
    /// Removes `key`; false when it was not stored.
    bool Remove(std::string_view key);
    /// Removes every key.
    void Clear() { values_.clear(); }

    /// Reads a JSON object from the file and stores its values over the current ones (other
    /// keys stay). Unusable entries (null, objects, arrays holding anything but numbers) are
    /// skipped with a warning. An unreadable file, malformed JSON (reported with line and
    /// column) or a top level that is not an object logs an error naming the file, changes
    /// nothing and returns false.
    bool LoadFromFile(const std::string& path);
    /// As LoadFromFile, from text; `sourceName` stands for the file in log lines.
    bool LoadFromString(std::string_view json, std::string_view sourceName);

private:
    using Value = std::variant<bool, std::int64_t, double, std::string>;

    /// The stored value, or nullptr when absent.
    const Value* Find(std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
