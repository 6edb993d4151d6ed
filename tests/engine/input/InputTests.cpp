/*
 * Drives the input state with queued events and checks what a game would read on successive
 * frames. Press, Move, Release and SetKey only queue; BeginFrame applies what is due and sets the
 * down and up flags for that one frame, so a test queues first, begins a frame and then reads. One
 * pointer feeds both the mouse and the touch list. The last tests feed events from a script
 * instead, first by calling BeginFrame directly and then through a stepping world.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/scene/GameObject.h"

using engine::Input;
using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;
using engine::Touch;
using engine::TouchPhase;

namespace {

/// What the primary pointer and the first touch look like on one frame.
struct PointerFrame {
    bool down, held, up;
    float x, y;
    int touches;
    // Compared only when touches is above zero; otherwise the value is a filler.
    TouchPhase phase;
};

// The mouse and the first touch are held to the same position, so this suits only frames where one
// finger drives both. The trace adds the frame number to a failure, as many calls share these
// lines.
void ExpectFrame(const Input& in, const PointerFrame& f, int frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    EXPECT_EQ(in.GetMouseButtonDown(0), f.down);
    EXPECT_EQ(in.GetMouseButton(0), f.held);
    EXPECT_EQ(in.GetMouseButtonUp(0), f.up);
    EXPECT_EQ(in.MousePosition(), glm::vec2(f.x, f.y));
    // Fatal, so GetTouch(0) is not reached with a wrong count. It leaves this helper only; the
    // calling test goes on.
    ASSERT_EQ(in.TouchCount(), f.touches);
    if (f.touches > 0) {
        const Touch t = in.GetTouch(0);
        EXPECT_EQ(t.phase, f.phase);
        EXPECT_EQ(t.position, glm::vec2(f.x, f.y));
    }
}

}  // namespace

TEST(Input, PressHoldDragReleaseAcrossFrames) {
    Input in;
    const auto S = TouchPhase::Stationary;
    in.Press(100, 200);
    in.BeginFrame();
    ExpectFrame(in, {true, true, false, 100, 200, 1, TouchPhase::Began}, 0);
    in.BeginFrame();  // nothing new: still held, flags of the press frame gone
    ExpectFrame(in, {false, true, false, 100, 200, 1, S}, 1);
    in.Move(130, 180);
    in.BeginFrame();
    ExpectFrame(in, {false, true, false, 130, 180, 1, TouchPhase::Moved}, 2);
    // The delta is measured from the previous frame's position: 130 - 100 = 30 and 180 - 200 =
    // -20.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(30, -20));
    in.Move(130, 180);  // a move to where it already is is no movement
    in.BeginFrame();
    ExpectFrame(in, {false, true, false, 130, 180, 1, S}, 3);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, glm::vec2(0));
    in.Release(140, 180);
    in.BeginFrame();
    ExpectFrame(in, {false, false, true, 140, 180, 1, TouchPhase::Ended}, 4);
    in.BeginFrame();  // the ended touch is gone; the mouse keeps its last position
    ExpectFrame(in, {false, false, false, 140, 180, 0, S}, 5);
    // The first BeginFrame is frame 0, so six calls end at index 5.
    EXPECT_EQ(in.FrameIndex(), 5);
}

TEST(Input, TransitionsWithinOneFrameAreSpreadOverFramesNotLost) {
    Input in;
    // A tap shorter than a frame, then a second press, all queued before one frame.
    in.Press(10, 10);
    // The move shares the press's frame, so frame 0 already reports x 12 with phase Began. The
    // release must wait, because a button changes state at most once a frame: press on frame 0,
    // release on frame 1, second press on frame 2.
    in.Move(12, 10);
    in.Release(15, 10);
    in.Press(50, 60);
    // The key waits in the same way but independently of the pointer: down on frame 0, up on frame
    // 1.
    in.SetKey(KeyCode::Space, true);
    in.SetKey(KeyCode::Space, false);
    in.BeginFrame();
    ExpectFrame(in, {true, true, false, 12, 10, 1, TouchPhase::Began}, 0);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    in.BeginFrame();
    ExpectFrame(in, {false, false, true, 15, 10, 1, TouchPhase::Ended}, 1);
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(in.GetKey(KeyCode::Space));
    in.BeginFrame();
    ExpectFrame(in, {true, true, false, 50, 60, 1, TouchPhase::Began}, 2);
    EXPECT_FALSE(in.GetKeyUp(KeyCode::Space));
}

TEST(Input, KeysDownHeldUpAndRepeatsIgnored) {
    Input in;
    in.SetKey(KeyCode::Escape, true);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(in.GetKey(KeyCode::Escape));
    EXPECT_FALSE(in.GetKey(KeyCode::F1));
    in.SetKey(KeyCode::Escape, true);  // auto-repeat from the device
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(in.GetKey(KeyCode::Escape));
    // Changes to two different keys do not hold each other back; both land on the same frame.
    in.SetKey(KeyCode::Escape, false);
    in.SetKey(KeyCode::BackQuote, true);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(in.GetKey(KeyCode::Escape));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::BackQuote));
    // None and Count are enum values that stand for no key, and asking for them must simply read
    // as not held.
    EXPECT_FALSE(in.GetKey(KeyCode::None));
    EXPECT_FALSE(in.GetKey(KeyCode::Count));
}

TEST(Input, MouseMoveWithoutPressOnlyMovesThePointer) {
    Input in;
    in.Move(300, 400);
    in.BeginFrame();
    EXPECT_EQ(in.MousePosition(), glm::vec2(300, 400));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_FALSE(in.GetMouseButton(1));  // only the primary button exists
}

TEST(Input, SecondFingerFollowsMultiTouchSetting) {
    {
        Input in;  // multi-touch on: both fingers listed, the first drives the mouse
        in.Press(10, 10, 0);
        in.Press(90, 90, 1);
        in.BeginFrame();
        ASSERT_EQ(in.TouchCount(), 2);
        EXPECT_EQ(in.GetTouch(1).fingerId, 1);
        in.Move(95, 95, 1);
        // The lifted finger stays listed as ended for one frame, so finger 1 is still at index 1
        // in the checks below. It moves to index 0 only on the frame after, which is why callers
        // should follow fingerId and not the index.
        in.Release(10, 10, 0);
        in.BeginFrame();
        EXPECT_TRUE(in.GetMouseButtonUp(0));
        EXPECT_EQ(in.MousePosition(), glm::vec2(10, 10));
        EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Moved);
        in.BeginFrame();
        ASSERT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).fingerId, 1);
        EXPECT_FALSE(in.GetMouseButton(0));  // the mouse does not jump to the other finger
    }
    {
        Input in;  // multi-touch off, as the game sets it: the extra finger is ignored
        // Set before the presses, so the second finger is never taken up and its later move and
        // release have nothing to act on.
        in.SetMultiTouchEnabled(false);
        LogCapture log;
        in.Press(10, 10, 0);
        in.Press(90, 90, 1);
        in.BeginFrame();
        in.Move(80, 80, 1);
        in.Release(80, 80, 1);
        in.BeginFrame();
        EXPECT_EQ(in.TouchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).fingerId, 0);
        EXPECT_EQ(in.MousePosition(), glm::vec2(10, 10));
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);  // its release is expected, not a fault
    }
}

TEST(Input, StrayEventsAreLoggedAndIgnored) {
    Input in;
    LogCapture log;
    in.Release(5, 5);
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_TRUE(log.Contains("release of finger 0 that is not down"));
    // An index past the end gives back a Touch with finger id 0 and logs the call, so the caller
    // still gets a value it can read.
    Touch none = in.GetTouch(0);
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_TRUE(log.Contains("GetTouch(0) with 0 touches"));
}

TEST(Input, DpiFallbackWarnsOnce) {
    struct Case {
        float reported;
        float expected;
        int warnings;
    };
    // Zero, negative, NaN and infinite reports all fall back to the default. NaN fails every
    // ordered comparison and infinity passes a plain "above zero" test, so each needs its own
    // case.
    const Case cases[] = {
        {326.0f, 326.0f, 0},
        {0.0f, Input::kDefaultDpi, 1},
        {-1.0f, Input::kDefaultDpi, 1},
        {std::numeric_limits<float>::quiet_NaN(), Input::kDefaultDpi, 1},
        {std::numeric_limits<float>::infinity(), Input::kDefaultDpi, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        // A new Input for each case: the warning is given once per Input, not once per process, so
        // earlier cases do not silence later ones.
        Input in;
        LogCapture log;
        in.SetDpi(c.reported);
        in.SetDpi(c.reported);  // reported again on a resize: still one line
        EXPECT_EQ(in.Dpi(), c.expected);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
    }
}

TEST(Input, ScreenSizeAndSafeArea) {
    Input in;
    LogCapture log;
    in.SetScreenSize(720, 1280);
    EXPECT_EQ(in.SafeArea(), (engine::ScreenRect{0, 0, 720, 1280}));  // whole screen unless set
    in.SetScreenSize(0, 1280);
    // A size with one bad side is refused and the earlier width stays.
    EXPECT_EQ(in.ScreenWidth(), 720);
    EXPECT_TRUE(log.Contains("screen size 0x1280 is not positive"));
    in.SetSafeArea({0, 60, 720, 1160});
    EXPECT_EQ(in.SafeArea().y, 60);
    // The far edge is the start plus the height: 60 + 1160 = 1220.
    EXPECT_EQ(in.SafeArea().yMax(), 1220);
}

TEST(Input, PointerOverUIAsksTheInstalledQuery) {
    Input in;
    EXPECT_FALSE(in.IsPointerOverUI());  // no UI yet
    std::vector<int> asked;
    in.SetPointerOverUIQuery([&](int id) {
        asked.push_back(id);
        return id == 0;
    });
    EXPECT_FALSE(in.IsPointerOverUI());
    EXPECT_TRUE(in.IsPointerOverUI(0));
    // Called without an argument, the query receives -1 for the mouse; a touch id is passed on
    // unchanged.
    EXPECT_EQ(asked, (std::vector<int>{-1, 0}));
}

TEST(Input, ScriptedSourceDeliversEventsOnTheirFrames) {
    std::string error;
    auto script = engine::ScriptedInputSource::FromJson(R"([
        {"frame": 1, "action": "down", "x": 540, "y": 300},
        {"frame": 3, "action": "move", "x": 600, "y": 300},
        {"frame": 3, "action": "move", "x": 620, "y": 310},
        {"frame": 5, "action": "up", "x": 620, "y": 310}
    ])",
                                                        "drag.json", error);
    // Fatal, since the script is dereferenced below.
    ASSERT_TRUE(script) << error;
    Input in;
    in.AddSource(std::make_unique<engine::ScriptedInputSource>(std::move(*script)));
    std::vector<int> downs, ups;
    std::vector<glm::vec2> positions;
    for (int frame = 0; frame < 7; ++frame) {
        in.BeginFrame();
        if (in.GetMouseButtonDown(0)) downs.push_back(frame);
        if (in.GetMouseButtonUp(0)) ups.push_back(frame);
        positions.push_back(in.MousePosition());
    }
    EXPECT_EQ(downs, std::vector<int>{1});
    EXPECT_EQ(ups, std::vector<int>{5});
    // Frame 2 has no entry, so the pointer rests where frame 1 put it.
    EXPECT_EQ(positions[2], glm::vec2(540, 300));
    EXPECT_EQ(positions[3], glm::vec2(620, 310));  // both moves of frame 3 applied in order
}

namespace {
/// Records the frames on which its Update saw the primary button go down.
struct TapWatcher : engine::Component {
    std::vector<int> downFrames;
    TapWatcher() { SetUpdateEventMask(engine::kUseUpdate); }
    void Update() override {
        // Looks the input up through the current world, so it sees the one that world steps.
        if (engine::World::Service<Input>()->GetMouseButtonDown(0))
            downFrames.push_back(engine::Time::Current().frameCount);
    }
};
}  // namespace

TEST(Input, ScriptFramesAreTheWorldsFrameCount) {
    engine::World world;
    // Nothing here calls BeginFrame: stepping the world must do it, and before component updates,
    // or the watcher would miss the press on its frame.
    Input* input = world.Add<Input>();
    std::string error;
    auto script = engine::ScriptedInputSource::FromJson(
        R"([{"frame": 2, "action": "down", "x": 1, "y": 1},
            {"frame": 3, "action": "up", "x": 1, "y": 1},
            {"frame": 5, "action": "down", "x": 1, "y": 1}])",
        "taps.json", error);
    ASSERT_TRUE(script) << error;
    input->AddSource(std::make_unique<engine::ScriptedInputSource>(std::move(*script)));
    auto* watcher = world.scene().CreateGameObject("watcher")->AddComponent<TapWatcher>();
    world.StepFrames(7);
    // The release on frame 3 lets the press on frame 5 count as a new one. The watcher records the
    // world's own frameCount, so a shift between the two counters would show up here as different
    // numbers.
    EXPECT_EQ(watcher->downFrames, (std::vector<int>{2, 5}));
}
