/*
 * Drives particle systems through a World frame by frame and checks emission, collisions, stop
 * actions, parenting, seeding and simulation space. Tests configure the public modules of a system
 * first, because play-on-awake starts it with the first step, then advance time and read particles
 * back through caller-owned buffers. Events report landings and the end of an effect, and some
 * handlers destroy the system that is calling them. Tests in which the object can disappear check
 * it through a Ref, a counter or the render registry instead of the raw pointer. A few call Step
 * on the system itself to advance it by an exact time.
 */
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Holds a World that advances 1/60 s per frame, new for each test. MakeBurst leaves play-on-awake
// at its default, so a test that wants the system idle must turn it off before the first step.
class ParticleTest : public ::testing::Test {
protected:
    // A one-shot effect: a burst at time 0 and no continuous emission.
    ParticleSystem* MakeBurst(const char* name, int count, Transform* parent = nullptr) {
        GameObject* go = world.scene().CreateGameObject(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.duration = 0.5f;
        ps->main.startLifetime = 5.0f;
        ps->main.maxParticles = 100;
        ps->emission.rateOverTime = 0.0f;
        ps->emission.SetSingleBurst(count);
        return ps;
    }
    World world{WorldDef{1.0 / 60.0}};
};

}  // namespace

// The scatter bomb: a burst falls, hits the ground, reports the hit and is read back where it lies.
TEST_F(ParticleTest, BurstLandsOnTheGroundAndReportsIt) {
    ParticleSystem* ps = MakeBurst("scatter", 12);
    ps->transform()->SetPosition({4, 3, 7});
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSpeed = MinMaxFloat(2.0f, 4.0f);
    ps->main.startSize = 0.2f;
    ps->main.gravityModifier = 1.0f;
    ps->shape.shapeType = ParticleSystemShapeType::Hemisphere;
    ps->shape.rotation = {-90, 0, 0};  // open upward
    ps->shape.radius = 0.1f;
    ps->collision.enabled = true;
    ps->collision.bounce = 0.0f;
    ps->collision.dampen = 1.0f;  // stick where they land

    // Declared before sub, so it is destroyed after the subscription whose handler writes to it.
    std::vector<ParticleCollisionEvent> hits;
    auto sub = ps->OnParticleCollision.Subscribe(
        [&](ParticleSystem* source, const ParticleCollisionEvent& e) {
            EXPECT_EQ(source, ps);
            hits.push_back(e);
        });
    world.StepSeconds(0.05);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 12);
    // 3.05 s in total is enough to fall from y = 3 and stays below the 5 s lifetime, so the twelve
    // particles can still be read back afterwards.
    world.StepSeconds(3.0);

    ASSERT_EQ(hits.size(), 12u) << "each particle reports its landing once";
    for (const auto& h : hits) {
        // The contact point lies on the plane at y = 0, while the particle's centre rests at 0.1,
        // half the start size of 0.2.
        EXPECT_EQ(h.intersection.y, 0.0f);
        EXPECT_EQ(h.normal, glm::vec3(0, 1, 0));
        EXPECT_FALSE(h.killed);
    }
    std::vector<glm::vec3> positions(20, glm::vec3(0.0f));
    ASSERT_EQ(ps->GetParticleWorldPositions(positions.data(), static_cast<int>(positions.size())),
              12);
    float spread = 0.0f;
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(positions[i].y, 0.1f, 1e-4f) << "resting on the plane by its radius";
        spread = std::max(spread, glm::length(positions[i] - positions[0]));
    }
    EXPECT_GT(spread, 0.1f) << "they scattered rather than landing in one spot";
    EXPECT_EQ(positions[12], glm::vec3(0.0f)) << "entries past the live particles stay untouched";
    EXPECT_EQ(ps->GetParticleWorldPositions(positions.data(), 5), 5)
        << "a small buffer takes what fits";
}

TEST_F(ParticleTest, StopActionsRunOnceTheLastParticleDied) {
    struct Case {
        ParticleSystemStopAction action;
        bool destroyed, active, called;
    };
    for (const Case c : {Case{ParticleSystemStopAction::None, false, true, false},
                         Case{ParticleSystemStopAction::Disable, false, false, false},
                         Case{ParticleSystemStopAction::Destroy, true, false, false},
                         Case{ParticleSystemStopAction::Callback, false, true, true}}) {
        ParticleSystem* ps = MakeBurst("fx", 5);
        ps->main.startLifetime = 0.3f;
        ps->main.stopAction = c.action;
        // The Destroy case removes the object during a step, after which ps must not be used; the
        // Ref reads null then, and the checks that go through ps stay behind it.
        Ref<GameObject> go(ps->gameObject());
        int calls = 0;
        auto sub = ps->OnParticleSystemStopped.Subscribe([&](ParticleSystem*) { ++calls; });

        // At 0.25 s both the 0.3 s lifetime and the 0.5 s duration are still running. The next
        // step reaches 0.75 s, when both are over and the stop action has run.
        world.StepSeconds(0.25);
        ASSERT_TRUE(go);
        EXPECT_TRUE(ps->isPlaying()) << "particles still alive";
        world.StepSeconds(0.5);
        EXPECT_EQ(!go, c.destroyed);
        if (go) {
            EXPECT_EQ(go->activeSelf(), c.active);
            EXPECT_FALSE(ps->isPlaying());
            EXPECT_EQ(ps->particleCount(), 0);
        }
        EXPECT_EQ(calls, c.called ? 1 : 0);
        world.StepSeconds(0.5);
        EXPECT_EQ(calls, c.called ? 1 : 0) << "the action runs once";
    }
}

TEST_F(ParticleTest, DetachedEffectOutlivesItsParentAndCleansUp) {
    GameObject* enemy = world.scene().CreateGameObject("enemy");
    enemy->transform()->SetPosition({0, 0, 20});
    ParticleSystem* ps = MakeBurst("break", 8, enemy->transform());
    ps->main.startLifetime = 0.5f;
    ps->main.playOnAwake = false;
    ps->transform()->SetLocalPosition({0, 1, 0});
    Ref<GameObject> fx(ps->gameObject());

    // Detaching keeps the world position, (0,0,20) + (0,1,0) = (0,1,20), so the parent can be
    // destroyed right after. The test sets no stop action, yet the object is gone after 1.1 s,
    // past its 0.5 s duration and lifetime.
    ps->PlayDetached();
    EXPECT_EQ(ps->transform()->parent(), nullptr);
    EXPECT_EQ(ps->transform()->position(), glm::vec3(0, 1, 20));
    world.scene().DestroyImmediate(enemy);
    world.StepSeconds(0.1);
    ASSERT_TRUE(fx);
    EXPECT_EQ(ps->particleCount(), 8);
    world.StepSeconds(1.0);
    EXPECT_FALSE(fx);
}

TEST_F(ParticleTest, TimelineControls) {
    ParticleSystem* ps = world.scene().CreateGameObject("smoke")->AddComponent<ParticleSystem>();
    ps->main.startLifetime = 10.0f;
    ps->emission.rateOverTime = 20.0f;
    ps->main.duration = 1.0f;
    ps->Stop();  // stopping before the first frame cancels play-on-awake
    world.StepSeconds(0.5);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->Play();
    world.StepSeconds(2.0);
    // 20 per second for 2 s is 40, and none expire because the lifetime is 10 s. The tolerance of
    // 1 allows for an emission that falls on a frame boundary.
    EXPECT_NEAR(ps->particleCount(), 40, 1) << "rate x time, across a loop of the cycle";
    ps->Pause();
    world.StepSeconds(0.5);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_NEAR(ps->particleCount(), 40, 1);
    ps->Play();
    EXPECT_TRUE(ps->isEmitting());

    // StopEmitting leaves the live particles to finish, so the system still counts as playing;
    // StopEmittingAndClear below removes them and the system is stopped at once, without another
    // step.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    world.StepSeconds(0.5);
    EXPECT_TRUE(ps->isPlaying()) << "live particles keep it playing";
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_NEAR(ps->particleCount(), 40, 1);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    // The cap applies to particles emitted by hand as well: of the 50 requested, 7 are made and
    // the rest are dropped.
    ps->main.maxParticles = 7;
    ps->Emit(50);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleTest, ChildrenFollowPlayAndStop) {
    ParticleSystem* root = MakeBurst("root", 3);
    ParticleSystem* child = MakeBurst("child", 4, root->transform());
    // Set before the first step, since otherwise both bursts would start by themselves and hide
    // what Play does to the child.
    root->main.playOnAwake = child->main.playOnAwake = false;
    root->Play(false);
    world.Step();
    EXPECT_EQ(child->particleCount(), 0);
    root->Play(true);
    world.Step();
    EXPECT_EQ(child->particleCount(), 4);
    root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto run = [&](std::uint32_t seed) {
        ParticleSystem* ps = MakeBurst("seeded", 10);
        ps->useAutoRandomSeed = false;
        ps->randomSeed = seed;
        ps->main.startSpeed = MinMaxFloat(1.0f, 5.0f);
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        world.StepFrames(10);
        std::vector<Particle> out(10);
        ps->GetParticles(out.data(), 10);
        world.scene().DestroyImmediate(ps->gameObject());
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    // Positions are compared exactly: the same seed must repeat the same arithmetic, not merely
    // come close.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_NE(a[0].position, c[0].position);
}

TEST_F(ParticleTest, LocalParticlesMoveWithTheSystemWorldOnesStay) {
    ParticleSystem* local = MakeBurst("local", 1);
    ParticleSystem* worldPs = MakeBurst("world", 1);
    for (ParticleSystem* ps : {local, worldPs}) {
        // No speed and no shape put the particle at the system's origin, so a later difference in
        // position comes from the moved transform and not from the particle's own motion.
        ps->main.startSpeed = 0.0f;
        ps->shape.enabled = false;
    }
    worldPs->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // The bursts must be out before the systems move, or both would emit at the new place.
    world.Step();
    local->transform()->SetPosition({5, 0, 0});
    worldPs->transform()->SetPosition({5, 0, 0});
    glm::vec3 p;
    local->GetParticleWorldPositions(&p, 1);
    EXPECT_EQ(p, glm::vec3(5, 0, 0));
    worldPs->GetParticleWorldPositions(&p, 1);
    EXPECT_EQ(p, glm::vec3(0, 0, 0));
}

TEST_F(ParticleTest, ColourAndSizeOverLifetime) {
    ParticleSystem* ps = MakeBurst("glow", 1);
    ps->main.startLifetime = 1.0f;
    ps->main.startColor = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    ps->main.startSize = 2.0f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color = Gradient::Between({1, 0, 0, 1}, {0, 0, 1, 0});
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    world.Step();    // emitted at the end of this frame
    ps->Step(0.5f);  // half its life
    Particle p;
    ASSERT_EQ(ps->GetParticles(&p, 1), 1);
    // Half way through 1 s of life, red falling from 1, blue rising from 0 and alpha falling from
    // 1 all pass 0.5, and the size is 2.0 * 0.5 = 1.0.
    EXPECT_NEAR(p.color.x, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.z, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.w, 0.5f, 1e-4f);
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
}

TEST_F(ParticleTest, HandlerMayDestroyTheSystemDuringCollisions) {
    ParticleSystem* ps = MakeBurst("doomed", 20);
    ps->main.gravityModifier = 1.0f;
    ps->main.startSpeed = 0.0f;
    ps->transform()->SetPosition({0, 0.5f, 0});
    ps->collision.enabled = true;
    int calls = 0;
    // The first hit destroys the system while its other particles may still have hits to report.
    // After that ps must not be used, so the checks rely on the counter and the registry.
    ps->OnParticleCollision.SubscribeForever([&](ParticleSystem* s, const ParticleCollisionEvent&) {
        ++calls;
        world.scene().DestroyImmediate(s->gameObject());
    });
    world.StepSeconds(1.0);
    EXPECT_EQ(calls, 1) << "nothing is delivered from a destroyed system";
    EXPECT_TRUE(RenderRegistry::particleSystems().empty());
}

// A stopped system with nothing alive skips its frame; whatever gives it work must wake it.
TEST_F(ParticleTest, AnIdleSystemWakesForEmitAndStillRunsAPendingStopAction) {
    ParticleSystem* ps = MakeBurst("idle", 3);
    ps->main.playOnAwake = false;
    ps->main.gravityModifier = 1.0f;
    ps->main.stopAction = ParticleSystemStopAction::Callback;
    int stopped = 0;
    ps->OnParticleSystemStopped.SubscribeForever([&](ParticleSystem*) { ++stopped; });
    world.StepFrames(3);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);

    // Emitted by hand while stopped: the particles still fall.
    ps->Emit(2);
    glm::vec3 before[2], after[2];
    ASSERT_EQ(ps->GetParticleWorldPositions(before, 2), 2);
    world.StepFrames(5);
    ASSERT_EQ(ps->GetParticleWorldPositions(after, 2), 2);
    EXPECT_LT(after[0].y, before[0].y);
    EXPECT_GT(ps->bounds().extents.x, 0.0f);

    // Cleared from a playing state: the stop action is due on the next frame, once.
    ps->Play();
    world.StepFrames(1);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    // Stop does not run the action itself; the callback waits for a later frame. The count of zero
    // also shows that the idle frames and the particles emitted by hand did not trigger it.
    EXPECT_EQ(stopped, 0);
    world.StepFrames(3);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(ps->bounds().extents, glm::vec3(0.0f));
}

// Gravity pulls world-down in a turned local system, and one without gravity or collisions
// leaves velocities exactly as they were, the sign of a zero component included.
TEST_F(ParticleTest, LocalGravityFollowsTheWorldAndNoGravityKeepsVelocitiesExactly) {
    GameObject* tilted = world.scene().CreateGameObject("tilted");
    tilted->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    ParticleSystem* falling = MakeBurst("falling", 1, tilted->transform());
    ParticleSystem* drifting = MakeBurst("drifting", 1, tilted->transform());
    falling->main.gravityModifier = 1.0f;
    Particle p;
    p.startLifetime = p.remainingLifetime = 5.0f;
    // The 90 degree tilt about X turns local Y into world Z, so this initial velocity adds nothing
    // to world Y and what is measured there is gravity alone.
    p.velocity = {-0.0f, 1.0f, 0.0f};
    falling->SetParticles(&p, 1);
    drifting->SetParticles(&p, 1);
    falling->Step(0.5f);
    drifting->Step(0.5f);
    Particle got;
    ASSERT_EQ(falling->GetParticles(&got, 1), 1);
    const glm::vec3 worldVelocity = tilted->transform()->TransformDirection(got.velocity);
    EXPECT_NEAR(worldVelocity.y, -ParticleSystem::kGravity * 0.5f, 1e-3f);
    ASSERT_EQ(drifting->GetParticles(&got, 1), 1);
    // A gravity of zero turned by this system's inverse rotation ends with +0 in x, which turns
    // a -0 into +0: the simulation must still add it.
    EXPECT_EQ(got.velocity, glm::vec3(0, 1, 0));
    // -0 and +0 compare equal, so the check above cannot tell them apart and the sign bit is read
    // as well.
    EXPECT_FALSE(std::signbit(got.velocity.x));
    EXPECT_EQ(got.position, glm::vec3(0, 0.5f, 0));
}
