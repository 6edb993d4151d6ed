/*
 * Tests what tweens do to values over time: the transform shortcuts, getter and setter tweens,
 * jumps, punches, shakes, spirals, loops, delays and time scale. Two tables, kKinds and kLoops,
 * feed parameterized tests that make a tween, step the world and compare the value at set moments.
 * The other tests do the same by hand for behaviour that needs its own setup. Most durations are
 * whole numbers of 1/8 s frames, so checks can be made exactly at half time or at the end. Linear
 * ease is set where a value should be proportional to time, since the default is OutQuad.
 */
#include "TweenFixture.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>

using namespace engine;
using engine::testing::ExpectNear;
using engine::testing::TweenTest;

namespace {

// One shortcut kind over one second with linear ease: value at half time and at the end.
struct KindCase {
    const char* name;
    // Runs before `make`, so the pose set here is the one the tween starts from.
    std::function<void(GameObject*)> setup;
    std::function<Tween(GameObject*)> make;
    // Picks the property to compare, in world or local space to match the shortcut under test.
    std::function<glm::vec3(GameObject*)> read;
    // Value after 0.5 s of the one second, which under linear ease is the midpoint between start
    // and end.
    glm::vec3 mid;
    glm::vec3 end;
};

glm::vec3 WorldPos(GameObject* g) {
    return g->transform()->position();
}
glm::vec3 LocalPos(GameObject* g) {
    return g->transform()->localPosition();
}
glm::vec3 Scale(GameObject* g) {
    return g->transform()->localScale();
}
glm::vec3 Euler(GameObject* g) {
    return g->transform()->localEulerAngles();
}
void Nothing(GameObject*) {}

const KindCase kKinds[] = {
    {"Move",
     Nothing,
     [](GameObject* g) {
         return DOMove(g->transform(), {2, 4, -6}, 1);
     },
     WorldPos,
     {1, 2, -3},
     {2, 4, -6}},
    {"MoveYKeepsOtherAxes",
     [](GameObject* g) {
         // Nonzero X and Z reveal a shortcut that writes the whole vector instead of only Y. The
         // midpoint is 2 + (5 - 2) / 2 = 3.5.
         g->transform()->SetPosition({1, 2, 3});
     },
     [](GameObject* g) { return DOMoveY(g->transform(), 5, 1); },
     WorldPos,
     {1, 3.5f, 3},
     {1, 5, 3}},
    {"LocalMoveUnderMovedParent",
     [](GameObject* g) {
         GameObject* parent = g->scene()->CreateGameObject("parent");
         parent->transform()->SetPosition({10, 0, 0});
         // With false the local position is kept instead of the world position, so the tween
         // starts at local zero. Were the end taken as a world position, the offset of the parent
         // would show up in x.
         g->transform()->SetParent(parent->transform(), false);
     },
     [](GameObject* g) {
         return DOLocalMove(g->transform(), {0, 0, 4}, 1);
     },
     LocalPos,
     {0, 0, 2},
     {0, 0, 4}},
    {"LocalMoveX",
     Nothing,
     [](GameObject* g) { return DOLocalMoveX(g->transform(), -3, 1); },
     LocalPos,
     {-1.5f, 0, 0},
     {-3, 0, 0}},
    {"ScaleUniform",
     Nothing,
     [](GameObject* g) { return DOScale(g->transform(), 3.0f, 1); },
     Scale,
     {2, 2, 2},
     {3, 3, 3}},
    {"ScaleZ",
     Nothing,
     [](GameObject* g) { return DOScaleZ(g->transform(), 0, 1); },
     Scale,
     {1, 1, 0.5f},
     {1, 1, 0}},
    {"RotateFastTakesTheShortWay",
     [](GameObject* g) {
         g->transform()->SetLocalEulerAngles({0, 350, 0});
     },
     [](GameObject* g) {
         // The short way from 350 to 10 is 20 degrees forward through 360, so half way is 0.
         // Interpolating the plain numbers would pass through 180.
         return DOLocalRotate(g->transform(), {0, 10, 0}, 1);
     },
     Euler,
     {0, 0, 0},
     {0, 10, 0}},
    {"RotateBeyond360",
     Nothing,
     [](GameObject* g) {
         // This mode keeps the full 540 degrees: 270 at half time, and 540 - 360 = 180 as the
         // angle read at the end.
         return DOLocalRotate(g->transform(), {0, 540, 0}, 1, RotateMode::FastBeyond360);
     },
     Euler,
     {0, 270, 0},
     {0, 180, 0}},
    {"RotateLocalAxisAdd",
     [](GameObject* g) {
         g->transform()->SetLocalEulerAngles({0, 45, 0});
     },
     [](GameObject* g) {
         // The 90 degrees are added to the starting 45, giving 45 + 45 = 90 at half time and 135
         // at the end.
         return DOLocalRotate(g->transform(), {0, 90, 0}, 1, RotateMode::LocalAxisAdd);
     },
     Euler,
     {0, 90, 0},
     {0, 135, 0}},
    {"RotateQuaternion",
     Nothing,
     [](GameObject* g) {
         return DORotateQuaternion(g->transform(),
                                   glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), 1);
     },
     Euler,
     {0, 45, 0},
     {0, 90, 0}},
};

// Combines the world and helpers of TweenTest with the table parameter. TestWithParam would bring
// in its own Test base, so only the parameter interface is added.
class TweenKind : public TweenTest, public ::testing::WithParamInterface<KindCase> {};

}  // namespace

TEST_P(TweenKind, ReachesHalfwayAndEndOnTime) {
    const KindCase& c = GetParam();
    GameObject* go = Make("target");
    c.setup(go);
    // The ease is set here for the whole table, because the midpoints would not hold under the
    // default OutQuad.
    Tween tween = c.make(go).SetEase(Ease::Linear);
    ASSERT_TRUE(tween.IsActive());
    Frames(4);  // 0.5 s
    ExpectNear(c.read(go), c.mid, 2e-3f);
    EXPECT_TRUE(tween.IsPlaying());
    Frames(3);  // 0.875 s: still running
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsComplete());
    Frames(1);  // 1 s: done and auto-killed
    ExpectNear(c.read(go), c.end, 2e-3f);
    EXPECT_FALSE(tween.IsActive());
}

// The name column becomes part of the test name, so it must be unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Shortcuts, TweenKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, GetterSetterTweensOfEveryValueType) {
    float f = 0;
    int i = 0;
    glm::vec2 v2(0);
    glm::vec4 colour(1, 1, 1, 1);
    // glm's constructor takes w first, so this is the identity rotation.
    glm::quat q(1, 0, 0, 0);
    Tweens::To([&] { return f; }, [&](float x) { f = x; }, 10.0f, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return i; }, [&](int x) { i = x; }, 10, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return v2; }, [&](glm::vec2 x) { v2 = x; }, glm::vec2(2, -2), 1)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return colour; }, [&](glm::vec4 x) { colour = x; }, glm::vec4(0, 0, 0, 0), 1)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](glm::quat x) { q = x; },
               glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), 1)
        .SetEase(Ease::Linear);
    Frames(3);  // 0.375 s
    EXPECT_FLOAT_EQ(f, 3.75f);
    // The exact value is 3.75; cutting off the fraction would give 3.
    EXPECT_EQ(i, 4);  // written rounded
    Frames(1);        // 0.5 s
    EXPECT_FLOAT_EQ(v2.x, 1.0f);
    EXPECT_FLOAT_EQ(colour.w, 0.5f);
    // For a unit quaternion glm::angle gives the full rotation angle, so half of the 90 degree
    // turn reads as 45.
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3f);
    Frames(4);
    EXPECT_FLOAT_EQ(f, 10.0f);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(v2, glm::vec2(2, -2));
    EXPECT_EQ(colour, glm::vec4(0));
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 90.0f, 1e-3f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndRelativeAndFromWork) {
    GameObject* a = Make("a", {1, 0, 0});
    GameObject* b = Make("b", {1, 0, 0});
    GameObject* c = Make("c");
    DOMoveX(a->transform(), 3, 1);  // OutQuad: 0.75 of the way at half time
    // Relative makes 3 a distance: from 1 to 4, with 2.5 at half time. That matches tween `a` at
    // this moment, which is at 1 + 0.75 * 2, and the two part again by the end.
    DOMoveX(b->transform(), 3, 1).SetRelative().SetEase(Ease::Linear);
    c->transform()->SetLocalScale(glm::vec3(2));
    // The given start replaces the current scale of 2, so the tween runs from 0 to 4 and passes 2
    // at half time.
    DOScale(c->transform(), 4.0f, 1).From(glm::vec3(0.0f)).SetEase(Ease::Linear);
    EXPECT_EQ(c->transform()->localScale(), glm::vec3(0));  // From sets the start at once
    Frames(4);
    EXPECT_NEAR(a->transform()->position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(b->transform()->position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(c->transform()->localScale().x, 2.0f, 1e-4f);
    Frames(4);
    EXPECT_NEAR(b->transform()->position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(c->transform()->localScale().x, 4.0f, 1e-4f);

    // From() without a value plays from the given end back to where the object is.
    GameObject* d = Make("d", {5, 0, 0});
    // The end and the current position swap roles: x jumps to 1 at once and then travels to 5,
    // where the object stood.
    DOMoveX(d->transform(), 1, 1).From().SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(d->transform()->position().x, 1.0f);
    Frames(8);
    EXPECT_FLOAT_EQ(d->transform()->position().x, 5.0f);
}

TEST_F(TweenTest, JumpHopsAndLands) {
    GameObject* one = Make("one");
    GameObject* two = Make("two");
    GameObject* up = Make("up");
    DOJump(one->transform(), {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
    DOJump(two->transform(), {0, 0, 4}, 2, 2, 1).SetEase(Ease::Linear);
    DOLocalJump(up->transform(), {0, 3, 0}, 1, 1, 1).SetEase(Ease::Linear);
    Frames(2);  // 0.25 s: a quarter of the way, half way up the one hop
    // The height follows a parabola, 4 * h * u * (1 - u). With h = 2 and u = 0.25 that is 1.5,
    // added to the straight path to the target.
    ExpectNear(one->transform()->position(), {1, 1.5f, 0});
    // Two hops share the second, so each lasts 0.5 s and 0.25 s is the middle of the first.
    ExpectNear(two->transform()->position(), {0, 2, 1});  // top of the first of two hops
    Frames(2);                                            // 0.5 s
    ExpectNear(one->transform()->position(), {2, 2, 0});  // top of the hop
    ExpectNear(two->transform()->position(), {0, 0, 2});  // between the hops
    Frames(4);
    ExpectNear(one->transform()->position(), {4, 0, 0});
    ExpectNear(two->transform()->position(), {0, 0, 4});
    // The hop is added on top of a target that is itself higher, and it has to vanish on landing,
    // leaving exactly 3.
    ExpectNear(up->transform()->localPosition(), {0, 3, 0});
}

TEST_F(TweenTest, PunchSwingsWithinItsAmountAndSettlesAtStart) {
    GameObject* go = Make("punch");
    GameObject* side = Make("side", {3, 0, 0});
    // Sampled finely through Goto: the first swing is short, and frames would step over it.
    Tween probe =
        DOPunchScale(go->transform(), glm::vec3(0.5f), 1, 10, 1).SetAutoKill(false).Pause();
    float highest = 1, lowest = 1;
    for (int i = 0; i <= 400; ++i) {
        // Steps of 1/400 s against the 1/8 s of a frame. The tween is paused and spared from
        // auto-kill, so only these jumps move it and the last one, at the full duration, leaves it
        // alive.
        probe.Goto(i / 400.0f);
        highest = std::max(highest, go->transform()->localScale().x);
        lowest = std::min(lowest, go->transform()->localScale().x);
    }
    EXPECT_NEAR(highest, 1.5f, 0.01f);  // the first swing reaches the full punch
    EXPECT_LE(highest, 1.5f + 1e-4f);
    EXPECT_LT(lowest, 0.6f);  // elastic 1: swings back about as far
    EXPECT_GE(lowest, 0.5f - 1e-4f);
    // The last Goto was to the end of the tween, where the scale must be back at exactly 1, not
    // merely close.
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(1));
    // With auto-kill off the finished probe would otherwise remain in the manager.
    probe.Kill();

    DOPunchPosition(side->transform(), {0, 1, 0}, 1);
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(side->transform()->localPosition().x, 3.0f);  // only the punched axis moves
        EXPECT_FLOAT_EQ(side->transform()->localPosition().z, 0.0f);
    }
    // At 0.875 s the punch is still swinging; the next frame ends it, and the zero tolerance below
    // demands the exact start position.
    EXPECT_NE(side->transform()->localPosition().y, 0.0f);
    Frames(1);
    ExpectNear(side->transform()->localPosition(), {3, 0, 0}, 0);
}

TEST_F(TweenTest, ShakeIsSeededStaysWithinStrengthAndReturns) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* up = Make("up");
    // Both shakes are made right after the same seed, so their paths match exactly. This holds
    // only if the random draws happen when the shake is made: at the first update, b would
    // continue from where a had left the generator.
    random.Seed(42);
    DOShakePosition(a->transform(), 1, 0.5f);
    random.Seed(42);
    DOShakePosition(b->transform(), 1, 0.5f);
    // A vector strength sets a limit for each axis, and an axis with zero strength must not move
    // at all.
    DOShakePosition(up->transform(), 1, glm::vec3(0, 0.3f, 0));
    float largest = 0;
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        EXPECT_EQ(a->transform()->localPosition(), b->transform()->localPosition());
        largest = std::max(largest, glm::length(a->transform()->localPosition()));
        EXPECT_LE(glm::length(a->transform()->localPosition()), 0.5f + 1e-4f);
        const glm::vec3 u = up->transform()->localPosition();
        EXPECT_FLOAT_EQ(u.x, 0.0f);
        EXPECT_FLOAT_EQ(u.z, 0.0f);
        EXPECT_LE(std::abs(u.y), 0.3f + 1e-4f);
    }
    // Guards against a shake that stays within its limits only because it hardly moves.
    EXPECT_GT(largest, 0.1f);
    Frames(1);
    EXPECT_EQ(a->transform()->localPosition(), glm::vec3(0));
    EXPECT_EQ(up->transform()->localPosition(), glm::vec3(0));
}

TEST_F(TweenTest, SpiralLeavesAndComesBackOrAddsToAMove) {
    GameObject* alone = Make("alone", {1, 1, 1});
    GameObject* deep = Make("deep");
    GameObject* moving = Make("moving");
    DOSpiral(alone->transform(), 1, {0, 1, 0}, SpiralMode::ExpandThenContract, 2, 3, 0)
        .SetEase(Ease::Linear);
    // Expand does not come back, so this spiral ends at its full radius, and the depth of 2
    // carries it along the axis meanwhile.
    DOSpiral(deep->transform(), 1, {0, 1, 0}, SpiralMode::Expand, 1, 1, 2).SetEase(Ease::Linear);
    Sequence s = Tweens::Sequence();
    // Both tweens act on the same position at the same time, so the spiral must add an offset to
    // the move instead of writing a position of its own.
    s.Append(DOMove(moving->transform(), {10, 0, 0}, 1).SetEase(Ease::Linear))
        .Join(DOSpiral(moving->transform(), 1, {1, 0, 1}, SpiralMode::ExpandThenContract, 1, 4, 0));
    Frames(3);
    const glm::vec3 p = alone->transform()->localPosition();
    EXPECT_FLOAT_EQ(p.y, 1.0f);  // turns in the plane across its axis
    EXPECT_GT(glm::length(p - glm::vec3(1, 1, 1)), 0.1f);
    EXPECT_LE(glm::length(p - glm::vec3(1, 1, 1)), 1.0f + 1e-4f);  // radius speed x duration / 2
    // 3.75 is where the move alone would be after 0.375 s; the distance from there is the spiral's
    // share.
    EXPECT_GT(glm::length(moving->transform()->position() - glm::vec3(3.75f, 0, 0)), 0.01f);
    Frames(5);
    ExpectNear(alone->transform()->localPosition(), {1, 1, 1});
    const glm::vec3 d = deep->transform()->localPosition();
    EXPECT_NEAR(d.y, 2.0f, 1e-4f);                               // drifted its depth along the axis
    EXPECT_NEAR(glm::length(glm::vec2(d.x, d.z)), 1.0f, 1e-4f);  // radius: 1 unit/s for 1 s
    // ExpandThenContract brings the offset back to zero, so the move lands on its exact target.
    ExpectNear(moving->transform()->position(), {10, 0, 0});
}

TEST_F(TweenTest, SpeedBasedDurationsComeFromDistance) {
    GameObject* mover = Make("mover");
    GameObject* spinner = Make("spinner");
    // With SetSpeedBased the 5 is a speed in units per second, so the distance of 10 takes 2 s.
    Tween move =
        DOLocalMove(mover->transform(), {10, 0, 0}, 5).SetSpeedBased().SetEase(Ease::Linear);
    // At 90 degrees per second one loop of 360 takes 4 s. Incremental loops carry on from where
    // the last one ended, so the turning goes on evenly across the loop boundary.
    Tween spin = DOLocalRotate(spinner->transform(), {0, 360, 0}, 90, RotateMode::FastBeyond360)
                     .SetSpeedBased()
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental);
    Frames(1);
    EXPECT_FLOAT_EQ(move.Duration(), 2.0f);
    Frames(14);  // 1.875 s
    EXPECT_TRUE(move.IsActive());
    Frames(1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FLOAT_EQ(mover->transform()->localPosition().x, 10.0f);
    Seconds(3);  // 5 s of spinning at 90 degrees per second: 450 degrees
    EXPECT_NEAR(spinner->transform()->localEulerAngles().y, 90.0f, 1e-2f);
    Seconds(5.5);  // 945 degrees
    EXPECT_NEAR(spinner->transform()->localEulerAngles().y, 225.0f, 1e-2f);
    EXPECT_TRUE(spin.IsPlaying());
}

namespace {

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    // Expected values at 1.25 s, at 2.5 s and after all loops, for a tween from 0 to 1 that takes
    // one second a loop.
    float at1_25, at2_5, atEnd;
};

// At 1.25 s the second loop is a quarter done: Restart gives 0.25, Yoyo runs backward from 1 to
// 0.75, and Incremental adds to the first loop for 1.25. An even number of Yoyo loops ends on a
// backward pass, hence 0.
const LoopCase kLoops[] = {
    {"Restart", LoopType::Restart, 3, 0.25f, 0.5f, 1.0f},
    {"Yoyo", LoopType::Yoyo, 3, 0.75f, 0.5f, 1.0f},
    {"YoyoEven", LoopType::Yoyo, 4, 0.75f, 0.5f, 0.0f},
    {"Incremental", LoopType::Incremental, 3, 1.25f, 2.5f, 3.0f},
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

}  // namespace

TEST_P(TweenLoops, ValuesAndStepCallbacks) {
    const LoopCase& c = GetParam();
    float v = 0;
    int steps = 0, completes = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    Seconds(1.25);
    EXPECT_NEAR(v, c.at1_25, 1e-5f);
    EXPECT_EQ(steps, 1);
    Seconds(1.25);
    EXPECT_NEAR(v, c.at2_5, 1e-5f);
    // Plays what is left of the tween, 0.5 s for three loops and 1.5 s for four.
    Seconds(c.loops - 2.5);
    EXPECT_NEAR(v, c.atEnd, 1e-5f);
    // The last loop counts as a step too, so OnStepComplete runs as often as there are loops,
    // while OnComplete runs once.
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, TweenLoops, ::testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    float v = 0;
    int steps = 0;
    Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1)
                  .OnStepComplete([&] { ++steps; });
    Seconds(10.5);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    // Ten whole loops fit into 10.5 s, and the eleventh is half done.
    EXPECT_EQ(steps, 10);
    t.Complete();  // endless: nothing to complete
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_TRUE(std::isinf(t.Duration()));
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    Frames(2);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndOnStart) {
    GameObject* go = Make("delayed");
    bool started = false;
    Tween t = DOLocalMoveX(go->transform(), 8, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
        started = true;
    });
    Frames(3);
    EXPECT_FALSE(started);
    Frames(1);  // the delay is over: it starts, at its start value
    EXPECT_TRUE(started);
    EXPECT_EQ(go->transform()->localPosition().x, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f);
    // Elapsed leaves out the delay: five frames have passed since the tween was made, but only one
    // of them counts as played.
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.125f);
    EXPECT_FLOAT_EQ(t.Delay(), 0.5f);
    Frames(6);
    EXPECT_TRUE(t.IsActive());
    // Frame 12, which is the 0.5 s of delay plus the full duration of 1 s.
    Frames(1);  // 1.5 s after it was made
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 8.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    GameObject* scaled = Make("scaled");
    GameObject* real = Make("real");
    int scaledCalls = 0, realCalls = 0;
    DOLocalMoveX(scaled->transform(), 1, 1).SetEase(Ease::Linear);
    DOLocalMoveX(real->transform(), 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    // The last argument of DelayedCall does what SetUpdate(true) does for a tween: true keeps the
    // call running on unscaled time.
    Tweens::DelayedCall(
        0.5f, [&] { ++scaledCalls; }, false);
    Tweens::DelayedCall(
        0.5f, [&] { ++realCalls; }, true);
    Frames(2);
    world.time().timeScale = 0;
    Frames(6);
    EXPECT_FLOAT_EQ(scaled->transform()->localPosition().x, 0.25f);
    // The unscaled tween has had 2 + 6 = 8 frames, its whole second, while the scaled one still
    // stands at the two frames from before the freeze.
    EXPECT_FLOAT_EQ(real->transform()->localPosition().x, 1.0f);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(realCalls, 1);
    world.time().timeScale = 1;
    // The scaled side resumes at 0.25 s, so two frames bring it to 0.5 s and the scaled call
    // becomes due.
    Frames(2);
    EXPECT_FLOAT_EQ(scaled->transform()->localPosition().x, 0.5f);
    EXPECT_EQ(scaledCalls, 1);
    EXPECT_EQ(realCalls, 1);
}

TEST_F(TweenTest, DelayedCallFiresOnceAtItsTime) {
    std::vector<int> frames;
    // Due at 0.375 s, the end of the third frame, in which frameCount still reads 2.
    Tweens::DelayedCall(0.375f, [&] { frames.push_back(world.time().frameCount); });
    Tween never = Tweens::DelayedCall(0.25f, [&] { frames.push_back(-1); });
    never.Kill();
    // Adding 100 marks the entries of this call, which is due in the very first frame, so it leads
    // the list although it was made last.
    Tweens::DelayedCall(0.0f, [&] { frames.push_back(100 + world.time().frameCount); });
    Frames(6);
    // frameCount is raised at the end of a frame: frame 0 runs first.
    EXPECT_EQ(frames, (std::vector<int>{100, 2}));
}
