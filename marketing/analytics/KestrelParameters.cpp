/*
 * Stores each value type in its own small vector of key and value pairs and renders them as JSON
 * on request. The `Set` overloads share `Put`, which keeps keys unique within one type, and
 * `ToJson` builds its sections with `Object`, so the text follows the order in which keys were
 * first set.
 */
#include "marketing/analytics/KestrelParameters.h"

#include <nlohmann/json.hpp>

namespace VornGames::Marketing::Analytics {
namespace {

// Linear search, then replace or append. Setting a=1, b=2, a=3 leaves a=3, b=2: the replaced key
// keeps its first position.
template <typename Map, typename V>
void Put(Map& map, std::string_view key, V value) {
    for (auto& entry : map) {
        if (entry.first != key) continue;
        entry.second = std::move(value);
        return;
    }
    map.emplace_back(std::string(key), std::move(value));
}

// The ordered JSON type keeps insertion order; the plain one would sort the keys.
template <typename Map>
nlohmann::ordered_json Object(const Map& map) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : map) out[key] = value;
    return out;
}

}  // namespace

KestrelParameters& KestrelParameters::Set(std::string_view key, std::string_view value) {
    Put(strings_, key, std::string(value));
    return *this;
}

KestrelParameters& KestrelParameters::Set(std::string_view key, std::int32_t value) {
    Put(ints_, key, value);
    return *this;
}

KestrelParameters& KestrelParameters::Set(std::string_view key, double value) {
    Put(doubles_, key, value);
    return *this;
}

KestrelParameters& KestrelParameters::SetCustomString(std::string_view data) {
    custom_ = std::string(data);
    return *this;
}

// A bag with the text level_id="L7" and the integer coins=5 gives
// {"strings":{"level_id":"L7"},"ints":{"coins":5}}. The indent of -1 keeps it on one line, and a
// NaN or infinite double is written as null.
std::string KestrelParameters::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (!strings_.empty()) out["strings"] = Object(strings_);
    if (!ints_.empty()) out["ints"] = Object(ints_);
    if (!doubles_.empty()) out["doubles"] = Object(doubles_);
    if (!custom_.empty()) out["custom"] = custom_;
    // Replacement instead of an exception for text that is not UTF-8: a log row must not stop
    // the game.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace VornGames::Marketing::Analytics
