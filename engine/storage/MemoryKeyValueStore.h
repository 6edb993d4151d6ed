#pragma once
// In-memory key-value store for tests and headless runs that must not touch the disk.

#include "engine/storage/KeyValueStore.h"

#include <map>
#include <string>
#include <variant>

namespace engine {

/// KeyValueStore kept in memory, with the same typing rules as the SQLite store. Writes can be
/// made to fail so that callers' failure paths can be tested.
class MemoryKeyValueStore final : public KeyValueStore {
public:
    [[nodiscard]] bool SetInt(std::string_view key, int value) override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    [[nodiscard]] bool SetFloat(std::string_view key, float value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    [[nodiscard]] bool SetString(std::string_view key, std::string_view value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    bool HasKey(std::string_view key) const override;
    [[nodiscard]] bool DeleteKey(std::string_view key) override;
    [[nodiscard]] bool DeleteAll() override;

    /// While true every set and delete fails (returns false, logs, changes nothing).
    void SetWritesFail(bool fail) { writesFail_ = fail; }
    /// Whether writes currently fail.
    bool WritesFail() const { return writesFail_; }

private:
    using Value = std::variant<int, float, std::string>;

    bool Write(std::string_view key, Value value);
    bool Refused(std::string_view what, std::string_view key) const;

    std::map<std::string, Value, std::less<>> values_;
    bool writesFail_ = false;
};

}  // namespace engine
