#include "marketing/Parameters.h"

#include "engine/core/Log.h"

namespace VornGames::Marketing {
namespace {

// The refusal goes straight to the engine's error log: a dropped analytics value is a
// programming mistake that must show even when the marketing logger is silenced.
template <typename Map, typename V>
void Store(Map& map, std::string_view key, V&& value, const char* kind) {
    if (map.size() >= Parameters::MaxValuesPerType) {
        if (std::string_view(kind) == "string") {
            engine::Log::Error("You cannot set more than 4 string values for event parameters.");
        } else {
            engine::Log::Error(
                "You cannot set more than 4 {} values for event parameters. The value for "
                "\"{}\" was dropped.",
                kind, key);
        }
        return;
    }
    for (auto& entry : map) {
        if (entry.first != key) continue;
        entry.second = std::forward<V>(value);
        return;
    }
    map.emplace_back(std::string(key), std::forward<V>(value));
}

}  // namespace

Parameters& Parameters::Set(std::string_view key, std::string_view value) {
    Store(stringVals_, key, std::string(value), "string");
    return *this;
}

Parameters& Parameters::Set(std::string_view key, std::int32_t value) {
    Store(intVals_, key, value, "integer");
    return *this;
}

Parameters& Parameters::Set(std::string_view key, double value) {
    Store(doubleVals_, key, value, "double");
    return *this;
}

Parameters& Parameters::CustomString(std::string_view data) {
    customData_ = std::string(data);
    return *this;
}

}  // namespace VornGames::Marketing
