#pragma once
// The persistent key-value store the game keeps its progress in.

#include <string>
#include <string_view>

namespace engine {

/// Typed persistent values under string keys. A key holds one value of one type at a time; a set
/// of another type replaces it. Every successful set or delete is committed when it returns.
/// Writes report failure (and log what failed); callers decide what a lost write means for them.
/// Reads never fail: a missing key, a key holding another type or an unreadable value gives the
/// caller's default. Not thread-safe: the game uses it from the main thread only.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    /// Stores an int under the key. False (and a log line) when the write failed.
    [[nodiscard]] virtual bool SetInt(std::string_view key, int value) = 0;
    /// The int under the key, or defaultValue when there is none or it is not an int.
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;

    /// Stores a float under the key. NaN and infinities are refused (false). False when the
    /// write failed.
    [[nodiscard]] virtual bool SetFloat(std::string_view key, float value) = 0;
    /// The float under the key (an int stored there reads as that number), or defaultValue
    /// when there is none, it is neither, or it is not finite.
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;

    /// Stores a string (any bytes) under the key. False when the write failed.
    [[nodiscard]] virtual bool SetString(std::string_view key, std::string_view value) = 0;
    /// The string under the key, or defaultValue when there is none or it is not a string.
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;

    /// True when the key holds a value of any type.
    virtual bool HasKey(std::string_view key) const = 0;
    /// Removes the key; removing a missing key succeeds. False when the write failed.
    [[nodiscard]] virtual bool DeleteKey(std::string_view key) = 0;
    /// Removes every key. False when the write failed (then nothing was removed).
    [[nodiscard]] virtual bool DeleteAll() = 0;

    /// Changes accepted (reads already see them) but not yet in permanent storage, because
    /// another program held the storage busy. 0 for stores that write at once.
    virtual int PendingWriteCount() const { return 0; }
    /// Tries to write the pending changes, waiting up to timeoutMs milliseconds for the storage
    /// to be free. True when nothing remains pending.
    virtual bool FlushPendingWrites(int timeoutMs) { return true; }
};

}  // namespace engine
