#pragma once
// The one headless test world: a fixed-step World with a memory store, the frame services a
// test asks for, a captured log and helpers to step it. Each folder's fixture derives from it
// and adds only what its own subsystem needs.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace test_support {

/// Steps the world until pred holds (checked after each frame); false after maxFrames.
inline bool StepUntil(engine::World& world, const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        world.Step();
        if (pred()) return true;
    }
    return false;
}

/// What the test world holds besides the memory store; the defaults are the bare world.
struct TestWorldDef {
    /// The fixed frame time, seconds.
    double frameSeconds = 1.0 / 60.0;
    /// A pointer and keyboard the test drives (Press, Move, Release).
    bool input = false;
    /// A tween manager.
    bool tweens = false;
    /// A timer service.
    bool timers = false;
    /// A physics world.
    bool physics = false;
};

/// Headless world stepped with a fixed frame time; the log is captured from before the world
/// exists until after it is gone.
class TestWorld : public ::testing::Test {
protected:
    /// Builds the world and its services in the order the frame runs them.
    explicit TestWorld(const TestWorldDef& def = {}) : world(engine::WorldDef{def.frameSeconds}) {
        store = world.Provide(std::make_unique<engine::MemoryKeyValueStore>());
        world.Expose<engine::KeyValueStore>(store);
        if (def.input) input = world.Add<engine::Input>();
        if (def.tweens) tweens = world.Add<engine::TweenManager>();
        if (def.timers) timers = world.Add<engine::TimerService>();
        if (def.physics) physics = world.Add<engine::PhysicsWorld>();
    }

    /// Runs the frames of the given seconds.
    void Seconds(double s) { world.StepSeconds(s); }
    /// Runs n frames.
    void Frames(int n) { world.StepFrames(n); }
    /// Steps frames until pred holds (checked after each frame); false after maxFrames.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames) {
        return test_support::StepUntil(world, pred, maxFrames);
    }

    engine::LogCapture log;
    engine::World world;
    engine::MemoryKeyValueStore* store = nullptr;
    engine::Input* input = nullptr;
    engine::TweenManager* tweens = nullptr;
    engine::TimerService* timers = nullptr;
    engine::PhysicsWorld* physics = nullptr;
};

}  // namespace test_support
