#pragma once
// A headless world with a memory key-value store and captured log lines, for the economy tests.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace economy_test {

class EconomyTestWorld : public test_support::TestWorld {};

}  // namespace economy_test
