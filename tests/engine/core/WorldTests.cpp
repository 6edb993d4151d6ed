#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

// Worlds held by fixtures or sessions do not always die in the reverse order of their making;
// World::Current must never be left naming one that is gone.
TEST(World, CurrentFollowsTheLiveWorldsWhateverTheOrderTheyDie) {
    World* outer = World::Current();
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    EXPECT_EQ(World::Current(), second.get());
    first.reset();
    EXPECT_EQ(World::Current(), second.get());
    second.reset();
    EXPECT_EQ(World::Current(), outer);

    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    b.reset();
    EXPECT_EQ(World::Current(), a.get());
    a.reset();
    EXPECT_EQ(World::Current(), outer);
}

// StepSeconds waits for scaled time. A short freeze (a hit-stop that an unscaled timer lifts)
// is stepped through; time frozen for good ends the call with an error instead of spinning
// through millions of frames.
TEST(World, StepSecondsStepsThroughAFreezeButNotForever) {
    struct HitStop : Component {
        double frozenFor = 0.0;
        HitStop() { SetUpdateEventMask(kUseUpdate); }
        void Update() override {
            Time& t = World::Current()->time();
            if (t.timeScale > 0.0f) return;
            frozenFor += t.unscaledDeltaTime;
            if (frozenFor >= 0.5) t.timeScale = 1.0f;
        }
    };
    World world{WorldDef{0.02}};
    world.scene().CreateGameObject("hitstop")->AddComponent<HitStop>();
    world.time().timeScale = 0.0f;
    LogCapture log;
    world.StepSeconds(1.0);
    EXPECT_GE(world.time().time, 1.0 - 1e-6);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    World frozen{WorldDef{0.02}};
    frozen.time().timeScale = 0.0f;
    frozen.StepSeconds(1.0);
    EXPECT_EQ(frozen.time().time, 0.0);
    EXPECT_LT(frozen.time().frameCount, 100'000);
    EXPECT_TRUE(log.Contains("StepSeconds"));
}

namespace {
struct Engine {
    virtual ~Engine() = default;
    virtual int Power() const = 0;
};
struct Diesel : Engine {
    int power = 1;
    int Power() const override { return power; }
};
struct Ticker : FrameSystem {};
}  // namespace

// Services are found through a table indexed per type: each world keeps its own, a later
// Provide or Expose replaces what Get returns, a frame system is found by its own type, and a
// world that dies hands Service back to the one still alive.
TEST(World, ServicesFollowReplacementAndTheCurrentWorld) {
    auto outer = std::make_unique<World>();
    Diesel* first = outer->Add<Diesel>();
    outer->Expose<Engine>(first);
    EXPECT_EQ(World::Service<Diesel>(), first);
    EXPECT_EQ(World::Service<Engine>(), first);
    EXPECT_EQ(World::Service<Ticker>(), nullptr);

    auto inner = std::make_unique<World>();
    EXPECT_EQ(World::Service<Engine>(), nullptr);  // not the outer world's
    Ticker* ticker = inner->Add<Ticker>();
    Diesel* second = inner->Add<Diesel>();
    second->power = 2;
    inner->Expose<Engine>(second);
    EXPECT_EQ(World::Service<Ticker>(), ticker);
    EXPECT_EQ(World::Service<Engine>()->Power(), 2);

    auto replacement = std::make_unique<Diesel>();
    replacement->power = 3;
    Diesel* third = inner->Provide(std::move(replacement));
    EXPECT_EQ(inner->Get<Diesel>(), third);
    EXPECT_EQ(World::Service<Engine>(), second);  // exposed separately, still the old one
    inner->Expose<Engine>(third);
    EXPECT_EQ(World::Service<Engine>()->Power(), 3);
    inner->Expose<Engine>(nullptr);
    EXPECT_EQ(World::Service<Engine>(), nullptr);

    inner.reset();
    EXPECT_EQ(World::Service<Engine>(), first);
    EXPECT_EQ(World::Service<Ticker>(), nullptr);
    EXPECT_EQ(outer->Get<Diesel>(), first);
}
