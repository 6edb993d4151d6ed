/*
 * Forwards typed reads and writes to the key-value store, which Current looks up afresh on each
 * call, so no store pointer is held between calls. Reads treat a missing store like a missing key.
 * Writes check for the store first and then for its refusal, logging a different reason for each.
 */
#include "game/flow/PersistentStore.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"

#include <limits>

namespace game {

engine::KeyValueStore* PersistentStore::Current() {
    return engine::World::Service<engine::KeyValueStore>();
}

int PersistentStore::GetInt(std::string_view key, int defaultValue) {
    const engine::KeyValueStore* store = Current();
    // The default is used twice: the store gets it for an absent key, and it is returned directly
    // when there is no store.
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

bool PersistentStore::SetInt(std::string_view key, int value) {
    engine::KeyValueStore* store = Current();
    if (!store) {
        engine::Log::Error("Saving '{}' = {} failed: the world has no key-value store", key, value);
        return false;
    }
    if (!store->SetInt(key, value)) {
        engine::Log::Error("Saving '{}' = {} failed: the store refused the write", key, value);
        return false;
    }
    return true;
}

float PersistentStore::GetFloat(std::string_view key, float defaultValue) {
    const engine::KeyValueStore* store = Current();
    return store ? store->GetFloat(key, defaultValue) : defaultValue;
}

bool PersistentStore::SetFloat(std::string_view key, float value) {
    engine::KeyValueStore* store = Current();
    if (!store) {
        engine::Log::Error("Saving '{}' = {} failed: the world has no key-value store", key, value);
        return false;
    }
    if (!store->SetFloat(key, value)) {
        engine::Log::Error("Saving '{}' = {} failed: the store refused the write", key, value);
        return false;
    }
    return true;
}

bool PersistentStore::HasKey(std::string_view key) {
    const engine::KeyValueStore* store = Current();
    // Testing the pointer first makes a missing store read as "no key".
    return store && store->HasKey(key);
}

int PersistentStore::Next(int value) {
    // Comparing before adding avoids signed overflow, which is undefined in C++: 4 gives 5, but
    // 2147483647 stays as it is.
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

}  // namespace game
