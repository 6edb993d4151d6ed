#pragma once
// A test's own game configuration. Listed as a base before TestWorld, it outlives the world, so
// components torn down with the scene may still read it while they go.

#include "game/flow/GameConfigs.h"

namespace test_support {

/// The test's GameConfigs, taken off as the live copy when the test ends.
class TestGameConfigs {
protected:
    ~TestGameConfigs() {
        if (game::GameConfigs::Instance() == &configs) game::GameConfigs::SetInstance(nullptr);
    }

    /// Publishes the test's configuration as the live copy.
    void UseLiveConfigs() { game::GameConfigs::SetInstance(&configs); }

    game::GameConfigs configs;
};

}  // namespace test_support
