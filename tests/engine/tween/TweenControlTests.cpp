/*
 * Tests control over running tweens: killing and completing by handle, id or target, links to game
 * objects, callbacks that change tweens during an update, stale handles and bad input. The tests
 * start tweens through the shortcuts or Tweens::To, step the world by 1/8 s frames and then check
 * values, callback counts and handle states. Several depend on tweens being updated in the order
 * they were made. The last test builds its own worlds, to see what handles and the Tweens facade
 * do when a world or its manager is gone.
 */
#include "TweenFixture.h"

#include "engine/core/Log.h"

#include <cmath>
#include <limits>
#include <memory>

using namespace engine;
using engine::testing::ExpectNear;
using engine::testing::TweenTest;

TEST_F(TweenTest, KillAndCompleteById) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* c = Make("c");
    int completes = 0;
    DOLocalMoveX(a->transform(), 1, 1).SetId(976).OnComplete([&] { ++completes; });
    DOLocalMoveX(b->transform(), 1, 1).SetId(976).OnComplete([&] { ++completes; });
    Tween named = DOLocalMoveX(c->transform(), 1, 1).SetId("42BreakableFall");
    // Integer and string ids are separate keys: Kill with the string takes only `named`, and
    // Complete(42) takes only this one.
    Tween other = DOLocalMoveY(c->transform(), 1, 1).SetId(42);  // int 42 is not "42..."
    Frames(2);
    EXPECT_TRUE(Tweens::IsTweening(976));
    EXPECT_EQ(Tweens::Kill(976, true), 2);  // snap to the end, OnComplete runs
    EXPECT_EQ(completes, 2);
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 1.0f);
    EXPECT_FALSE(Tweens::IsTweening(976));
    // A std::string finds the id that was set from a literal, so ids are matched by their text and
    // not by pointer.
    EXPECT_EQ(Tweens::Kill(std::string("42BreakableFall")), 1);
    EXPECT_FALSE(named.IsActive());
    EXPECT_LT(c->transform()->localPosition().x, 1.0f);  // killed where it was
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(Tweens::Complete(42), 1);
    EXPECT_FLOAT_EQ(c->transform()->localPosition().y, 1.0f);
    EXPECT_EQ(Tweens::Kill(12345), 0);
}

TEST_F(TweenTest, KillAndCompleteByTarget) {
    GameObject* go = Make("go");
    GameObject* child = Make("child");
    child->transform()->SetParent(go->transform());
    Tween scale = DOScale(go->transform(), 2.0f, 1);
    Tween move = DOMove(go->transform(), {1, 1, 1}, 1);
    Tween onChild = DOScale(child->transform(), 2.0f, 1);
    Sequence holder = Tweens::Sequence();
    // The holder itself has no target. It is found through the tween nested in it, both by
    // IsTweening and by Complete.
    holder.AppendInterval(0.5f).Append(DOLocalMoveZ(child->transform(), 3, 1));
    Frames(1);
    EXPECT_TRUE(Tweens::IsTweening(go->transform()));
    EXPECT_TRUE(Tweens::IsTweening(child));  // the sequence holds a tween of child's transform
    // Killing by the GameObject reaches the tweens of its transform.
    EXPECT_EQ(Tweens::Kill(go), 2);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(move.IsActive());
    // Parenting does not pass the kill down: the child is a target of its own.
    EXPECT_TRUE(onChild.IsActive());
    // Completing by target completes the sequence holding a tween of it.
    EXPECT_EQ(Tweens::Complete(child->transform()), 2);
    EXPECT_FLOAT_EQ(child->transform()->localPosition().z, 3.0f);
    EXPECT_EQ(child->transform()->localScale(), glm::vec3(2));
    EXPECT_FALSE(holder.IsActive());
    // SetTarget replaces the shortcut's target.
    int marker = 0;
    Tween retargeted = DOScale(child->transform(), 1.0f, 1).SetTarget(&marker);
    // After SetTarget the tween still scales the child, but a lookup by the child's transform no
    // longer finds it.
    EXPECT_EQ(Tweens::Kill(child->transform()), 0);
    EXPECT_EQ(Tweens::KillTarget(&marker), 1);
    EXPECT_FALSE(retargeted.IsActive());
}

TEST_F(TweenTest, LinkedTweenDiesWithItsObjectWithoutTouchingIt) {
    GameObject* go = Make("linked");
    GameObject* other = Make("other");
    int writes = 0, kills = 0, completes = 0;
    float v = 0;
    // The getter and setter say nothing about a game object, so only SetLink ties this tween to
    // one. The DOMove below has no link and is killed because the transform it moves is gone.
    Tween generic = Tweens::To([&] { return v; },
                               [&](float x) {
                                   v = x;
                                   ++writes;
                               },
                               1.0f, 1)
                        .SetLink(go)
                        .OnKill([&] { ++kills; })
                        .OnComplete([&] { ++completes; });
    Tween move = DOMove(go->transform(), {5, 0, 0}, 1).OnKill([&] { ++kills; });
    Sequence seq = Tweens::Sequence();
    seq.Append(DOMove(other->transform(), {1, 0, 0}, 1)).Append(DOScale(go->transform(), 3.0f, 1));
    Frames(2);
    const int writesBefore = writes;
    Destroy(go);  // takes effect at the end of the next frame
    Frames(1);
    // The object still exists while the next frame updates its tweens, which explains exactly one
    // more write.
    EXPECT_EQ(writes, writesBefore + 1);
    Frames(1);  // the object is gone now
    EXPECT_EQ(writes, writesBefore + 1);
    // One OnKill comes from the linked tween and one from the move. Dying with the object is not
    // completing, so OnComplete stays silent.
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(generic.IsActive());
    EXPECT_FALSE(move.IsActive());
    // The sequence keeps going: its tween of the dead object keeps its place but does nothing.
    Seconds(2);
    EXPECT_FLOAT_EQ(other->transform()->position().x, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, ObjectDestroyedByAnEarlierTweensCallbackIsNotTouched) {
    GameObject* victim = Make("victim");
    int kills = 0;
    // Must be made before the move: tweens update in the order of creation, and the destruction
    // has to happen in the same frame before the move's turn.
    Tweens::DelayedCall(
        0.25f, [&] { DestroyImmediate(victim); }, false);
    Tween move = DOLocalMoveX(victim->transform(), 4, 1).OnKill([&] { ++kills; });
    Frames(2);  // the delayed call runs first in the frame, then the move finds its target gone
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, LinkBehavioursOnDisable) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    GameObject* c = Make("c");
    Tween fade =
        DOLocalMoveX(a->transform(), 2, 1).SetLink(a, LinkBehaviour::CompleteAndKillOnDisable);
    Tween paused = DOLocalMoveX(b->transform(), 2, 1)
                       .SetEase(Ease::Linear)
                       .SetLink(b, LinkBehaviour::PauseOnDisablePlayOnEnable);
    Tween keeps = DOLocalMoveX(c->transform(), 2, 1).SetEase(Ease::Linear).SetLink(c);
    Frames(2);
    a->SetActive(false);
    b->SetActive(false);
    c->SetActive(false);
    Frames(2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FLOAT_EQ(a->transform()->localPosition().x, 2.0f);
    EXPECT_TRUE(paused.IsActive());
    EXPECT_FALSE(paused.IsPlaying());
    // Still the value from 0.25 s, as time spent disabled does not count. After enabling, two more
    // frames bring it to 1.
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 0.5f);
    EXPECT_TRUE(keeps.IsPlaying());  // kill-on-destroy runs on while inactive
    EXPECT_FLOAT_EQ(c->transform()->localPosition().x, 1.0f);
    b->SetActive(true);
    Frames(2);
    EXPECT_FLOAT_EQ(b->transform()->localPosition().x, 1.0f);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensDuringTheUpdate) {
    float x = 0, y = 0, z = 0;
    int yKilled = 0, zUpdates = 0;
    // Both handles are declared ahead of the lambda that uses them. It holds them by reference, so
    // yTween may be assigned later, as long as that happens before x completes.
    Tween zTween;
    Tween yTween;
    // x completes first (it is first in line) and kills y, which comes after it in the same
    // update; it also starts z, which first moves on the next update.
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.25f).OnComplete([&] {
        yTween.Kill();
        zTween = Tweens::To([&] { return z; }, [&](float v) { z = v; }, 1.0f, 0.25f)
                     .SetEase(Ease::Linear)
                     .OnUpdate([&] { ++zUpdates; });
    });
    yTween = Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1)
                 .SetEase(Ease::Linear)
                 .OnKill([&] { ++yKilled; });
    Frames(2);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 0.125f);  // its last update was in frame 1
    EXPECT_EQ(yKilled, 1);
    EXPECT_TRUE(zTween.IsActive());
    EXPECT_EQ(zUpdates, 0);
    Frames(1);
    // One frame is half of the 0.25 s duration, so z has had exactly one update since it was
    // started in frame 2.
    EXPECT_FLOAT_EQ(z, 0.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(y, 0.125f);

    // A tween may kill itself from its own update, and restart itself from its own completion.
    int updates = 0;
    Tween self;
    self = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 0.0f, 1).OnUpdate([&] {
        if (++updates == 2) self.Kill();
    });
    int rounds = 0;
    Tween again =
        Tweens::To([&] { return z; }, [&](float v) { z = v; }, 5.0f, 0.25f).SetAutoKill(false);
    // A round takes two frames, so three rounds fit into the ten frames below. The limit of three
    // keeps the tween from restarting itself without end.
    again.OnComplete([&] {
        if (++rounds < 3) again.Restart();
    });
    Frames(10);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(rounds, 3);
    EXPECT_TRUE(again.IsComplete());
    EXPECT_TRUE(again.IsActive());  // no auto-kill: it stays for the next Restart
}

TEST_F(TweenTest, HandlesAreGenerational) {
    float v = 0;
    Tween first = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1);
    first.Kill();
    Frames(1);
    Tween second =
        Tweens::To([&] { return v; }, [&](float x) { v = x; }, 2.0f, 1).SetEase(Ease::Linear);
    EXPECT_FALSE(first.IsActive());
    first.Kill();
    first.Complete();
    // None of these may reach the newer tween. If the ease did, `second` would be at 2 * -0.0877
    // at half time instead of 1; the endless loop and the pause would show as well.
    first.SetLoops(-1).SetEase(Ease::InBack).Pause();
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_NE(first, second);
    Frames(4);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // A handle made by default refers to no tween, and calls on it must do nothing.
    Tween none;
    EXPECT_FALSE(none.IsValid());
    none.Kill();
    EXPECT_FALSE(none.IsActive());
}

TEST_F(TweenTest, PauseRestartRewindAndGoto) {
    GameObject* go = Make("control");
    int plays = 0, pauses = 0, rewinds = 0;
    Tween t = DOLocalMoveX(go->transform(), 4, 1)
                  .SetEase(Ease::Linear)
                  .SetAutoKill(false)
                  .OnPlay([&] { ++plays; })
                  .OnPause([&] { ++pauses; })
                  .OnRewind([&] { ++rewinds; });
    Frames(2);
    t.Pause();
    Frames(2);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f);
    t.Play();
    Frames(2);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 2.0f);
    // Goto leaves the tween paused at the new place, yet OnPause does not run for it: the count
    // below stays at the one explicit Pause.
    t.Goto(0.75f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 3.0f);
    EXPECT_FALSE(t.IsPlaying());
    t.Rewind();
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.0f);
    t.Restart();
    Frames(8);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 4.0f);
    EXPECT_EQ(plays, 3);  // first start, Play, Restart
    EXPECT_EQ(pauses, 1);
    // Only the explicit Rewind counts. Restart also goes back to the start but does not call
    // OnRewind.
    EXPECT_EQ(rewinds, 1);
}

TEST_F(TweenTest, BadInputIsLoggedAndNeverReachesTheTransform) {
    LogCapture capture;
    // The start is away from the origin, so a bad value replaced by zero would show up in the
    // position.
    GameObject* go = Make("bad", {1, 2, 3});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    int completes = 0;
    // The move with the NaN end still takes its second and completes, which makes it the second
    // completion below, but x stays at 1.
    DOMove(go->transform(), {nan, 0, 0}, 1).OnComplete([&] { ++completes; });
    DOScale(go->transform(), 2.0f, -1).OnComplete([&] { ++completes; });
    // Here the numbers passed in are fine and the ease function yields NaN during the update, so
    // checking the arguments at creation is not enough.
    DOLocalMoveY(go->transform(), 9, 1).SetEase([](float) { return std::nanf(""); });
    DOLocalMoveZ(go->transform(), 5, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(capture.Contains("end value is not finite"));
    EXPECT_TRUE(capture.Contains("duration -1"));
    Frames(1);
    EXPECT_EQ(completes, 1);  // the negative duration completed at once
    EXPECT_EQ(go->transform()->localScale(), glm::vec3(2));
    Frames(8);
    EXPECT_EQ(completes, 2);
    const glm::vec3 p = go->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);
    EXPECT_FALSE(capture.Contains("Transform 'bad': ignored"));  // nothing non-finite got that far
    EXPECT_EQ(DOMove(nullptr, {1, 1, 1}, 1).IsActive(), false);
    EXPECT_TRUE(capture.Contains("no transform"));
}

TEST_F(TweenTest, CapacityGrowsWithOneWarning) {
    LogCapture capture;
    manager->SetTweensCapacity(2, 1);
    // Sized up front and never grown, because the tweens keep references to the elements.
    std::vector<float> values(40, 0.0f);
    for (float& v : values) Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f);
    Tweens::Sequence().AppendInterval(0.1f);
    Tweens::Sequence().AppendInterval(0.1f);
    // Growing is reported once for each kind, not for each tween beyond the limit.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);  // one for tweens, one for sequences
    EXPECT_EQ(manager->ActiveCount(), 42);
    Frames(4);
    for (float v : values) EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(manager->ActiveCount(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
}

TEST_F(TweenTest, KillAllAndCounts) {
    float v = 0;
    for (int i = 0; i < 3; ++i) Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1);
    // The sequence and its nested tween both count as active, making 3 + 2 = 5. Only the sequence
    // counts as playing and as killed, hence 4 for both, but its nested tween goes with it.
    Tweens::Sequence().Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1));
    EXPECT_EQ(manager->ActiveCount(), 5);
    EXPECT_EQ(manager->PlayingCount(), 4);
    EXPECT_EQ(Tweens::KillAll(), 4);
    EXPECT_EQ(manager->ActiveCount(), 0);
}

TEST(TweenWithoutWorld, FacadeLogsAndHandlesOutliveTheirWorld) {
    LogCapture capture;
    // Declared outside the block so that the handle outlives both the world and the manager that
    // made its tween.
    Tween kept;
    {
        World world(WorldDef{0.125});
        world.Add<TweenManager>();
        GameObject* go = world.scene().CreateGameObject("short-lived");
        kept = DOScale(go->transform(), 2.0f, 1);
        world.StepFrames(1);
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    kept.Kill();
    kept.Complete();
    World bare(WorldDef{0.125});  // no tween manager in it
    // Without a manager the facade logs, hands out an invalid handle and reports zero tweens, so
    // callers get a normal return value.
    EXPECT_FALSE(Tweens::DelayedCall(1, [] {}).IsValid());
    EXPECT_EQ(Tweens::Kill(1), 0);
    EXPECT_TRUE(capture.Contains("no TweenManager"));
}
