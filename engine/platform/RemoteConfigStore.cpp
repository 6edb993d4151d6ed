/*
 * Keeps one map from key to a variant of bool, 64-bit integer, double or text, and answers typed
 * reads from it. A load sorts each JSON value into one of these four kinds, turning number arrays
 * into joined text, and merges the result over what the map held. Reads look the key up through
 * Find, try the kinds that fit, and otherwise go through WrongType, which warns and hands the
 * default back; an absent key gives the default silently. The map has no lock, so threads that
 * share a store must arrange their own order.
 */
#include "engine/platform/RemoteConfigStore.h"

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <type_traits>

namespace engine {
namespace {

using Json = nlohmann::json;

// The cases follow the order of the variant's alternatives, with text as the default case.
// Reordering or adding an alternative means changing this switch and the index tests in GetInt and
// GetLong.
const char* TypeName(const std::variant<bool, std::int64_t, double, std::string>& v) {
    switch (v.index()) {
        case 0:
            return "a bool";
        case 1:
            return "an integer";
        case 2:
            return "a number";
        default:
            return "text";
    }
}

/// Shortest text that reads back as the same number, with a point and no group separators.
std::string InvariantText(std::int64_t v) {
    return fmt::format("{}", v);
}
std::string InvariantText(double v) {
    return fmt::format("{}", v);
}

// Returning the fallback lets a read warn and give its default in one statement. T is deduced from
// the fallback, so it matches the read's own return type.
template <typename T>
T WrongType(std::string_view key, const char* held, const char* wanted, const T& fallback) {
    if constexpr (std::is_same_v<T, std::string>) {
        Log::Warning("RemoteConfigStore: key '{}' holds {}, not {}; using the default '{}'", key,
                     held, wanted, fallback);
    } else {
        Log::Warning("RemoteConfigStore: key '{}' holds {}, not {}; using the default {}", key,
                     held, wanted, fallback);
    }
    return fallback;
}

/// Integer value of a stored number when it is whole and inside [lo, hi].
template <typename T>
std::optional<T> WholeInRange(const std::variant<bool, std::int64_t, double, std::string>& v) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        // The bounds widen to 64 bits for the comparison, so 3000000000 read as a 32-bit integer
        // gives nothing instead of being cut down to a wrong value.
        if (*i < lo || *i > hi) return std::nullopt;
        return static_cast<T>(*i);
    }
    if (const auto* d = std::get_if<double>(&v)) {
        // hi + 1 is a power of two, exact as a double; hi itself may not be.
        if (!std::isfinite(*d) || std::trunc(*d) != *d) return std::nullopt;
        // The upper test must be >=. For 64 bits, hi already rounds up to 2^63 as a double and
        // adding 1.0 leaves it there, so a stored 2^63 is refused. For 32 bits the limit is
        // 2147483648.0, and 2147483647.0 still passes.
        if (*d < static_cast<double>(lo) || *d >= static_cast<double>(hi) + 1.0)
            return std::nullopt;
        // Converting a double outside T's range is undefined behaviour, so the tests above have to
        // come first.
        return static_cast<T>(*d);
    }
    // Bools and text end here: true is not read as 1, nor the text "5" as 5.
    return std::nullopt;
}

/// Array text of a JSON array of numbers, or nothing when an element is not a number.
std::optional<std::string> NumberArrayText(const Json& array) {
    std::string text;
    bool first = true;
    for (const Json& e : array) {
        if (!first) text += RemoteConfigStore::kArraySeparator;
        first = false;
        // The library's is_number_integer is also true for unsigned numbers, hence the exclusion.
        // Unsigned elements take the next branch, which keeps values above the signed 64-bit
        // maximum intact.
        if (e.is_number_integer() && !e.is_number_unsigned()) {
            text += InvariantText(e.get<std::int64_t>());
        } else if (e.is_number_unsigned()) {
            const auto u = e.get<std::uint64_t>();
            text += fmt::format("{}", u);
        } else if (e.is_number_float()) {
            text += InvariantText(e.get<double>());
        } else {
            // One element of another kind rejects the whole array: [1, "a", 3] gives nothing, not
            // "1_3".
            return std::nullopt;
        }
    }
    return text;
}

}  // namespace

// The map's transparent comparator lets a string_view be looked up without building a std::string.
// The pointer is good only until the entry is removed or the store is cleared.
const RemoteConfigStore::Value* RemoteConfigStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string RemoteConfigStore::Get(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    if (!v) return std::string(defaultValue);
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(v)) return InvariantText(*i);
    if (const auto* d = std::get_if<double>(v)) return InvariantText(*d);
    // Only a bool can reach this point, because the three other kinds have returned above.
    return WrongType(key, TypeName(*v), "text", std::string(defaultValue));
}

bool RemoteConfigStore::GetBool(std::string_view key, bool defaultValue) const {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (const auto* b = std::get_if<bool>(v)) return *b;
    return WrongType(key, TypeName(*v), "a bool", defaultValue);
}

int RemoteConfigStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (auto i = WholeInRange<int>(*v)) return *i;
    // A number that failed the conversion did so through its range or a fraction, so the warning
    // says that instead of naming its type.
    const bool number = v->index() == 1 || v->index() == 2;
    return WrongType(
        key, number ? "a number outside the 32-bit integer range or with a fraction" : TypeName(*v),
        "a 32-bit integer", defaultValue);
}

std::int64_t RemoteConfigStore::GetLong(std::string_view key, std::int64_t defaultValue) const {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (auto i = WholeInRange<std::int64_t>(*v)) return *i;
    // Index 1 is not tested here, unlike in GetInt, since a stored 64-bit integer fits this read.
    const bool number = v->index() == 2;
    return WrongType(
        key, number ? "a number outside the 64-bit integer range or with a fraction" : TypeName(*v),
        "a 64-bit integer", defaultValue);
}

float RemoteConfigStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    // Large integers may round: 16777217 becomes 16777216.0f.
    if (const auto* i = std::get_if<std::int64_t>(v)) return static_cast<float>(*i);
    if (const auto* d = std::get_if<double>(v)) {
        // The comparison is false for NaN and infinity too, so both give the default with a
        // warning. The check also keeps the narrowing cast within its defined range.
        if (std::fabs(*d) <= std::numeric_limits<float>::max()) return static_cast<float>(*d);
        return WrongType(key, "a number outside the float range", "a float", defaultValue);
    }
    return WrongType(key, TypeName(*v), "a float", defaultValue);
}

double RemoteConfigStore::GetDouble(std::string_view key, double defaultValue) const {
    const Value* v = Find(key);
    if (!v) return defaultValue;
    if (const auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(v)) return *d;
    return WrongType(key, TypeName(*v), "a double", defaultValue);
}

bool RemoteConfigStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

std::vector<std::string> RemoteConfigStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

void RemoteConfigStore::SetString(std::string_view key, std::string value) {
    values_.insert_or_assign(std::string(key), Value(std::move(value)));
}
void RemoteConfigStore::SetBool(std::string_view key, bool value) {
    values_.insert_or_assign(std::string(key), Value(value));
}
void RemoteConfigStore::SetInt(std::string_view key, std::int64_t value) {
    // Assignment replaces the whole variant, so a key that held text holds an integer afterwards,
    // and later reads follow the new kind.
    values_.insert_or_assign(std::string(key), Value(value));
}
void RemoteConfigStore::SetDouble(std::string_view key, double value) {
    values_.insert_or_assign(std::string(key), Value(value));
}

bool RemoteConfigStore::Remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

bool RemoteConfigStore::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("RemoteConfigStore: cannot open '{}'", path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        Log::Error("RemoteConfigStore: cannot read '{}'", path);
        return false;
    }
    return LoadFromString(text.str(), path);
}

bool RemoteConfigStore::LoadFromString(std::string_view json, std::string_view sourceName) {
    Json root;
    std::string problem;
    if (!JsonParse::Parse(std::string(json), root, problem)) {
        Log::Error("RemoteConfigStore: '{}' is not valid JSON at {}", sourceName, problem);
        return false;
    }
    if (!root.is_object()) {
        Log::Error("RemoteConfigStore: '{}' must hold a JSON object of keys and values, not {}",
                   sourceName, root.type_name());
        return false;
    }
    // Entries gather here first, so the count logged at the end is that of this source and not of
    // the whole store.
    std::map<std::string, Value, std::less<>> loaded;
    for (const auto& [key, value] : root.items()) {
        if (value.is_boolean()) {
            loaded.insert_or_assign(key, Value(value.get<bool>()));
        } else if (value.is_number_unsigned() &&
                   value.get<std::uint64_t>() >
                       static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            // An integer above the signed 64-bit maximum, such as 9223372036854775808, is kept as
            // a double. This case must precede the is_number_integer one, which would also match
            // it and convert it to a signed value it cannot hold.
            loaded.insert_or_assign(key, Value(value.get<double>()));
        } else if (value.is_number_integer()) {
            loaded.insert_or_assign(key, Value(value.get<std::int64_t>()));
        } else if (value.is_number_float()) {
            loaded.insert_or_assign(key, Value(value.get<double>()));
        } else if (value.is_string()) {
            loaded.insert_or_assign(key, Value(value.get<std::string>()));
        } else if (value.is_array()) {
            if (auto text = NumberArrayText(value)) {
                // The array is stored as plain text, so Get returns it while a number read of the
                // same key warns and gives its default.
                loaded.insert_or_assign(key, Value(std::move(*text)));
            } else {
                // A skipped key is left out of the merge, so a value stored under it earlier stays
                // in force.
                Log::Warning(
                    "RemoteConfigStore: '{}': key '{}' is an array with elements that "
                    "are not numbers; ignored",
                    sourceName, key);
            }
        } else {
            Log::Warning(
                "RemoteConfigStore: '{}': key '{}' holds {}, which no read can use; "
                "ignored",
                sourceName, key, value.type_name());
        }
    }
    // Only the values are moved out; the map keeps its entries, so its size is still right for the
    // log line below.
    for (auto& [key, value] : loaded) values_.insert_or_assign(key, std::move(value));
    Log::Info("RemoteConfigStore: {} values from '{}'", loaded.size(), sourceName);
    return true;
}

}  // namespace engine
