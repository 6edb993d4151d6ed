#pragma once
// A headless world with a memory key-value store and captured log lines, for the economy tests.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/MemoryKeyValueStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace economy_test {

class EconomyTestWorld : public ::testing::Test {
protected:
    EconomyTestWorld() : world(engine::WorldDef{1.0 / 60.0}) {
        store = world.Provide(std::make_unique<engine::MemoryKeyValueStore>());
        world.Expose<engine::KeyValueStore>(store);
    }

    engine::LogCapture log;
    engine::World world;
    engine::MemoryKeyValueStore* store = nullptr;
};

}  // namespace economy_test
