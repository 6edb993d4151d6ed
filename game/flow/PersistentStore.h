#pragma once
// The game's typed access to the world's key-value store. Persistent values are read and
// written on every access and never cached, so deleting all keys takes effect at the next read.

#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

/// Reads and writes progress values in the current world's key-value store. Reads fall back to
/// the default when the world has no store; writes then fail with a log line.
class PersistentStore {
public:
    /// The current world's store, or nullptr.
    static engine::KeyValueStore* Current();

    /// The int under key, or defaultValue.
    static int GetInt(std::string_view key, int defaultValue);
    /// Stores an int; false (logged, naming the key) when it could not be stored.
    static bool SetInt(std::string_view key, int value);
    /// The float under key, or defaultValue.
    static float GetFloat(std::string_view key, float defaultValue);
    /// Stores a float; false (logged, naming the key) when it could not be stored.
    static bool SetFloat(std::string_view key, float value);
    /// True when the key holds a value.
    static bool HasKey(std::string_view key);
    /// value + 1, held at the largest int: counters read from a save (outside input) may
    /// already stand at the top, and must not wrap round to a negative count.
    static int Next(int value);
};

}  // namespace game
