/*
 * Tests how a sequence places tweens, intervals and callbacks on one timeline and plays them as a
 * unit. SequenceTest supplies tweens and callbacks that write a name and the world time into the
 * fixture's log, so tests can compare both the moment and the order of events. Other tests read
 * transforms after a known number of 1/8 s frames. Sequences are built first and then stepped,
 * because a timeline can no longer be extended once it plays.
 */
#include "TweenFixture.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

using namespace engine;
using engine::testing::ExpectNear;
using engine::testing::TweenTest;

namespace {

// Log entries carry the time of the frame that ran them, not the exact place on the timeline.
// Something placed at 0 therefore shows up as "@0.125", the time during the first frame.
class SequenceTest : public TweenTest {
protected:
    // A one-value tween that writes into `slot`, logging its start and end with the time.
    Tween Track(float& slot, float end, float duration, const char* name) {
        // The getter and setter hold `slot` by reference, so the variable must outlive the updates
        // of the tween. Linear ease makes the value in `slot` proportional to the time played.
        return Tweens::To([&slot] { return slot; }, [&slot](float x) { slot = x; }, end, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { Note(fmt::format("{} start", name)); })
            .OnComplete([this, name] { Note(fmt::format("{} end", name)); });
    }
    std::function<void()> Mark(const char* what) {
        return [this, what] { Note(what); };
    }
    void Note(const std::string& what) {
        log.push_back(fmt::format("{}@{}", what, world.time().time));
    }
};

}  // namespace

TEST_F(SequenceTest, AppendJoinInsertAndCallbacksHappenAtTheirTimes) {
    // A takes 0 to 0.5, B joins it at 0, C follows at 0.5, and D is inserted at 0.25 without
    // moving the end. The interval stretches the timeline from 1 to 1.25, where the last callback
    // sits.
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = Tweens::Sequence();
    s.AppendCallback(Mark("first"))
        .Append(Track(a, 1, 0.5f, "A"))
        .Join(Track(b, 1, 0.25f, "B"))
        .Append(Track(c, 1, 0.5f, "C"))
        .Insert(0.25f, Track(d, 1, 0.25f, "D"))
        .AppendInterval(0.25f)
        .AppendCallback(Mark("last"))
        .OnComplete(Mark("done"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Frames(12);
    // Within one frame, events follow the place of their entries and not the order of the calls:
    // at 0.5 the ends of A (placed at 0) and D (placed at 0.25) come before the start of C (placed
    // at 0.5), although D was added after C.
    EXPECT_EQ(log, (std::vector<std::string>{"first@0.125", "A start@0.125", "B start@0.125",
                                             "B end@0.25", "D start@0.25", "A end@0.5", "D end@0.5",
                                             "C start@0.5", "C end@1", "last@1.25", "done@1.25"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(a + b + c + d, 4.0f);
}

TEST_F(SequenceTest, ChainedTweensOfOnePropertyStartWhereThePreviousEnded) {
    GameObject* go = Make("chain");
    Sequence s = Tweens::Sequence();
    // The second tween has to read its start value when its turn comes. Had it been read while
    // building, when x was 0, the tween would run from 0 to 0 and x would be 0 instead of 1 at
    // 0.75 s.
    s.Append(DOLocalMoveX(go->transform(), 2, 0.5f).SetEase(Ease::Linear))
        .Append(DOLocalMoveX(go->transform(), 0, 0.5f).SetEase(Ease::Linear));
    Frames(2);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f);
    Frames(4);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1.0f);  // on the way back from 2
    Frames(2);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.0f);
}

TEST_F(SequenceTest, RestartLoopsPlayEveryPassFromTheStartValues) {
    GameObject* go = Make("pass");
    int passes = 0;
    Sequence s = Tweens::Sequence();
    // One pass lasts 0.25 + 0 + 0.5 = 0.75 s, so three passes end at 2.25 s, which is frame 18.
    s.AppendCallback([&] { ++passes; })
        .AppendInterval(0.25f)
        .Append(DOLocalMoveX(go->transform(), 5, 0))  // "at once" after the pause
        .Append(DOLocalMoveY(go->transform(), 2, 0.5f).SetEase(Ease::Linear))
        .SetLoops(3, LoopType::Restart);
    Frames(1);
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0));
    Frames(1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 5.0f);
    Frames(3);  // 0.625
    // The Y tween began at 0.25, so at 0.625 it is at 0.375 / 0.5 = 0.75 of its way to 2.
    ExpectNear(go->transform()->localPosition(), {5, 1.5f, 0});
    Frames(1);  // 0.75: the second pass begins, everything back at the start
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0));
    EXPECT_EQ(passes, 2);
    Frames(1);  // 0.875: still in its pause
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(0));
    Frames(3);  // 1.25: half way up again
    ExpectNear(go->transform()->localPosition(), {5, 1, 0});
    // The end of the last pass holds the end values. Only a boundary with another pass behind it
    // goes back to the start.
    Frames(8);
    ExpectNear(go->transform()->localPosition(), {5, 2, 0});
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoSequencesPlayBackward) {
    GameObject* go = Make("yoyo");
    int calls = 0;
    Sequence s = Tweens::Sequence();
    s.Append(DOLocalMoveX(go->transform(), 4, 1).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .SetLoops(2, LoopType::Yoyo);
    // A quarter of the way into the backward pass: 4 * (1 - 0.25) = 3.
    Seconds(1.25);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 3.0f);
    Seconds(0.75);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 0.0f);
    EXPECT_EQ(calls, 1);  // callbacks run on forward passes only
}

TEST_F(SequenceTest, NestedSequencesKeepTheirPlace) {
    GameObject* go = Make("nested");
    Transform* t = go->transform();
    Sequence inner = Tweens::Sequence();
    inner.Append(DOLocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear))
        .Append(DOLocalMoveY(t, 1, 0.5f).SetEase(Ease::Linear));
    Sequence outer = Tweens::Sequence();
    // The outer timeline is 0.5 of pause, 1 for the whole inner sequence and 0.5 for the Z move.
    // The inner tweens thus run from 0.5 to 1 and from 1 to 1.5 in outer time.
    outer.AppendInterval(0.5f).Append(inner).Append(DOLocalMoveZ(t, 1, 0.5f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    EXPECT_TRUE(inner.IsNested());
    Seconds(1);
    ExpectNear(t->localPosition(), {1, 0, 0});
    Seconds(0.5);
    ExpectNear(t->localPosition(), {1, 1, 0});
    Seconds(0.5);
    ExpectNear(t->localPosition(), {1, 1, 1});
    EXPECT_FALSE(inner.IsActive());  // killed with its sequence
}

TEST_F(SequenceTest, PrependAndDelaysShiftPlaces) {
    float a = 0, b = 0, c = 0;
    Sequence s = Tweens::Sequence();
    // Prepending pushes what is already placed to the right: A moves from 0 to 0.25, then to 0.75
    // when B takes the first half second.
    s.Append(Track(a, 1, 0.5f, "A")).PrependInterval(0.25f).Prepend(Track(b, 1, 0.5f, "B"));
    // Join uses the place of the entry added last, which is B at 0 and not A at the end of the
    // timeline. The delay then makes C run from 0.125 to 0.375.
    s.Join(Track(c, 1, 0.25f, "C").SetDelay(0.125f));  // joins B's place, 1/8 s later
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    Seconds(1.25);
    EXPECT_EQ(log, (std::vector<std::string>{"B start@0.125", "C start@0.125", "C end@0.375",
                                             "B end@0.5", "A start@0.75", "A end@1.25"}));
}

TEST_F(SequenceTest, SequenceEaseShapesItsTimeline) {
    float v = 0;
    Sequence s = Tweens::Sequence();
    s.Append(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1).SetEase(Ease::Linear))
        .SetEase(Ease::OutQuad);
    // Half time passes through OutQuad first, 1 - 0.5^2 = 0.75, and the linear inner tween is then
    // played at that point.
    Frames(4);
    EXPECT_FLOAT_EQ(v, 0.75f);
}

TEST_F(SequenceTest, CompleteRunsInnerCallbacksOnlyWhenAsked) {
    GameObject* go = Make("complete");
    for (bool withCallbacks : {false, true}) {
        int inner = 0, own = 0;
        Sequence s = Tweens::Sequence();
        // The second round aims at 2 because the first one left x at 1; with the same end value
        // the position check would prove nothing.
        s.Append(DOLocalMoveX(go->transform(), withCallbacks ? 2.f : 1.f, 1).OnComplete([&] {
             ++inner;
         }))
            .AppendCallback([&] { ++inner; })
            .OnComplete([&] { ++own; });
        Frames(1);
        s.Complete(withCallbacks);
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, withCallbacks ? 2.f : 1.f);
        EXPECT_EQ(own, 1);
        // The two inner calls are the tween's OnComplete and the appended callback. The sequence's
        // own OnComplete runs in both rounds.
        EXPECT_EQ(inner, withCallbacks ? 2 : 0);
        EXPECT_FALSE(s.IsActive());  // auto-killed on completion
    }
}

TEST_F(SequenceTest, RefusesTweensThatCannotBeNested) {
    LogCapture capture;
    GameObject* go = Make("refuse");
    Tween running = DOLocalMoveX(go->transform(), 1, 1);
    // One frame is enough to make the tween count as started, which rules it out for nesting.
    Frames(1);
    Sequence s = Tweens::Sequence();
    Tween fresh = DOLocalMoveY(go->transform(), 1, 1).SetLoops(-1);
    // A refused Append still returns the sequence, so the chain goes on. The first Append of
    // `fresh` is accepted with its endless loop cut to a single play; the second is refused
    // because the tween now has a place.
    s.Append(running).Append(s).Append(fresh).Append(fresh);
    EXPECT_TRUE(capture.Contains("already started"));
    EXPECT_TRUE(capture.Contains("cannot contain itself"));
    EXPECT_TRUE(capture.Contains("already in a sequence"));
    EXPECT_TRUE(capture.Contains("loops endlessly"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);  // only `fresh`, played once
    EXPECT_FALSE(running.IsNested());
    Frames(1);
    s.AppendInterval(1);  // too late: the timeline is fixed once playing
    EXPECT_TRUE(capture.Contains("already started or sits in another sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    fresh.Kill();  // nested tweens are controlled by their sequence
    EXPECT_TRUE(fresh.IsActive());
}

TEST_F(SequenceTest, RestartRewindAndGotoMoveTheWholeTimeline) {
    GameObject* go = Make("timeline");
    Transform* t = go->transform();
    int calls = 0;
    Sequence s = Tweens::Sequence();
    s.Append(DOLocalMoveX(t, 2, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .Append(DOLocalMoveX(t, 1, 0.5f).SetRelative().SetEase(Ease::Linear))
        .SetAutoKill(false);
    Seconds(1);
    EXPECT_FLOAT_EQ(t->localPosition().x, 3.0f);
    EXPECT_TRUE(s.IsComplete());
    s.Goto(0.25f);  // back inside the first tween
    EXPECT_FLOAT_EQ(t->localPosition().x, 1.0f);
    // Half way through the second tween: 2 + 0.5 * 1 = 2.5. The jump passes the callback at 0.5
    // without running it.
    s.Goto(0.75f);
    EXPECT_FLOAT_EQ(t->localPosition().x, 2.5f);
    s.Rewind();
    EXPECT_FLOAT_EQ(t->localPosition().x, 0.0f);
    s.Restart();
    Seconds(0.75);
    EXPECT_FLOAT_EQ(t->localPosition().x, 2.5f);  // the relative step resolved against 2 once
    EXPECT_EQ(calls, 2);                          // once per play past it; Goto jumps quietly
    Seconds(0.25);
    EXPECT_FLOAT_EQ(t->localPosition().x, 3.0f);
}

// A pass visits only the entries its time span crosses; a long tween that starts early must
// keep playing while shorter ones placed after it have ended, in every loop, and a callback
// behind them still fires once per loop.
TEST_F(SequenceTest, AnEarlyLongTweenKeepsPlayingAfterLaterShortOnesEnded) {
    // B's end value equals its duration, so `b` reads directly as the seconds since B started.
    float a = 0, b = 0, c = 0;
    int marks = 0;
    Sequence s = Tweens::Sequence();
    s.Append(Track(a, 1, 0.25f, "A"))              // 0 .. 0.25
        .Insert(0.125f, Track(b, 1.75f, 1.75f, "B"))  // 0.125 .. 1.875, past everything after it
        .Insert(0.5f, Track(c, 1, 0.25f, "C"))         // 0.5 .. 0.75
        .InsertCallback(1.5f, [&] { ++marks; })
        .SetLoops(2, LoopType::Restart);
    EXPECT_FLOAT_EQ(s.Duration(), 3.75f);  // both loops
    for (int loop = 0; loop < 2; ++loop) {
        const double begin = loop * 1.875;
        // Seconds takes a span, so the time already played is subtracted: 1.125 s in the first
        // loop, then 1.875 + 1.125 - 1.625 = 1.375 s in the second.
        Seconds(begin + 1.125 - world.time().time);
        EXPECT_FLOAT_EQ(b, 1.0f) << "loop " << loop;
        EXPECT_EQ(c, 1.0f);
        Seconds(0.5);  // 1.625 into the loop
        EXPECT_FLOAT_EQ(b, 1.5f) << "loop " << loop;
        EXPECT_EQ(marks, loop + 1);
    }
    Seconds(0.25);
    EXPECT_EQ(b, 1.75f);
    EXPECT_EQ(marks, 2);
    EXPECT_FALSE(s.IsActive());
    // OnStart runs on the first play only; every loop completes each tween again.
    EXPECT_EQ(log, (std::vector<std::string>{"A start@0.125", "B start@0.125", "A end@0.25",
                                             "C start@0.5", "C end@0.75", "B end@1.875",
                                             "A end@2.125", "C end@2.625", "B end@3.75"}));
}
