/*
 * Holds each value in a map of variants, so a key's type is whichever alternative its variant
 * currently holds. The setters all go through Write, and Write and both deletes ask Refused before
 * touching the map, so one flag decides whether changes take effect. Reads ignore that flag and
 * keep returning what was stored before it was set.
 */
#include "engine/storage/MemoryKeyValueStore.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

// True tells the caller to return false at once; the log line is written here, so callers add
// none.
bool MemoryKeyValueStore::Refused(std::string_view what, std::string_view key) const {
    if (!writesFail_) return false;
    Log::Error("Memory store: {} of key '{}' failed (writes are set to fail)", what, key);
    return true;
}

bool MemoryKeyValueStore::Write(std::string_view key, Value value) {
    if (Refused("write", key)) return false;
    auto it = values_.find(key);
    // Assigning replaces the whole variant, so a float set over an int also changes the key's
    // type. Key text is allocated only for a new key.
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    return true;
}

bool MemoryKeyValueStore::SetInt(std::string_view key, int value) {
    return Write(key, value);
}

bool MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    // Refused like the SQLite store does, so tests see the same result.
    if (!std::isfinite(value)) {
        Log::Error("Memory store: refused to store the non-finite value {} under key '{}'", value,
                   key);
        return false;
    }
    return Write(key, value);
}

bool MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, std::string(value));
}

int MemoryKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null for another type, so a stored float 2.0 reads as the default here.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    // Large ints round to the nearest float: 16777217 reads as 16777216.
    if (const int* v = std::get_if<int>(&it->second)) return static_cast<float>(*v);
    return defaultValue;
}

std::string MemoryKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

bool MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (Refused("delete", key)) return false;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return true;
}

bool MemoryKeyValueStore::DeleteAll() {
    if (Refused("delete", "*")) return false;
    values_.clear();
    return true;
}

}  // namespace engine
