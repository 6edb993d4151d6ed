/*
 * Checks the scripted input source from reading to replay. JSON text or a file becomes entries
 * sorted by frame, or no script and an error message that names the source and the faulty entry or
 * field. Poll then hands out the entries that have come due. The last test closes the loop: events
 * applied by one Input are recorded, written as JSON, read back and polled by a second Input,
 * which must show the same pointer state frame by frame.
 */
#include "engine/input/ScriptedInputSource.h"

#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

using engine::InputEvent;
using engine::InputEventType;
using engine::ScriptedInputSource;

TEST(ScriptedInputSource, ReadsAGoodFile) {
    // The process id keeps test processes running at the same time from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("blastlane_input_" + std::to_string(::getpid()) + ".json");
    {
        // The inner block closes the stream, which flushes the text to disk before FromFile reads
        // it.
        std::ofstream out(path);
        out << R"([{"frame": 0, "action": "down", "x": 1.5, "y": 2},
                   {"frame": 0, "action": "move", "x": 3, "y": 4},
                   {"frame": 9, "action": "up", "x": -5, "y": 2000}])";
    }
    std::string error;
    auto script = ScriptedInputSource::FromFile(path.string(), error);
    // Removed before the first assertion, so a failed read does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Entries().size(), 3u);
    const auto& last = script->Entries()[2];
    EXPECT_EQ(last.frame, 9);
    EXPECT_EQ(last.event.type, InputEventType::PointerUp);
    EXPECT_EQ(last.event.position, glm::vec2(-5, 2000));  // off-screen positions are allowed
    EXPECT_EQ(script->Entries()[0].event.position, glm::vec2(1.5f, 2));
    EXPECT_EQ(script->LastFrame(), 9);

    // An empty list is a valid script, not an error, and counts as finished before any poll.
    auto empty = ScriptedInputSource::FromJson("[]", "empty.json", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Finished());
}

TEST(ScriptedInputSource, MissingFileNamesIt) {
    std::string error;
    EXPECT_FALSE(ScriptedInputSource::FromFile("/nonexistent/dir/taps.json", error));
    // rfind with position 0 can match only at the very start, so this is a prefix test. The rest
    // of the message is left open and printed on failure.
    EXPECT_EQ(error.rfind("/nonexistent/dir/taps.json: cannot open", 0), 0u) << error;
}

TEST(ScriptedInputSource, RejectsMalformedScriptsNamingEntryAndField) {
    struct Case {
        const char* json;
        const char* error;  // the whole message must start with this
    };
    // The cases run from broken text through the top level and the recorded-run header to single
    // entries. An object at the top level is read as a recorded run, so a lone "frame" is an
    // unknown key there. Numbers fail at different stages: 1e999 does not fit a double and is
    // refused by the parser, at column 38 where the number starts, while 1e300 parses but is then
    // refused as a pixel position. Frame 3000000000 is whole but above the largest 32-bit int,
    // 2147483647.
    const Case cases[] = {
        {R"([{"frame": 0, "action": "down", "x": 1, "y": 2)", "input.json: not valid JSON: "},
        {R"(42)", "input.json: must be a JSON list of input entries (or a recorded run: an "
                  "object with \"events\"), got number"},
        {R"({"frame": 0})", "input.json: unknown key \"frame\""},
        {R"({"seed": 1})", "input.json: a recorded run needs its \"events\""},
        {R"({"events": {}})", "input.json: must be a JSON list of input entries"},
        {R"({"seed": -3, "events": []})", "input.json: \"seed\" must be a non-negative integer"},
        {R"({"dt": 0, "events": []})", "input.json: \"dt\" must be a frame time from 0.0001 to 1"},
        {R"({"frames": 2.5, "events": []})", "input.json: \"frames\" must be a non-negative"},
        {R"({"screen": {"width": 0}, "events": []})",
         "input.json: \"screen.width\" must be a whole number of pixels"},
        {R"({"screen": {"dpi": -1}, "events": []})", "input.json: \"screen.dpi\" must be a positive"},
        {R"({"screen": {"depth": 3}, "events": []})", "input.json: unknown key \"screen.depth\""},
        {R"({"frameTimes": [0.1, -0.1], "events": []})",
         "input.json: \"frameTimes\"[1] must be seconds, 0 or more"},
        {R"({"events": [{"frame": 0, "action": "hop", "x": 1, "y": 2}]})",
         "input.json: entry 0: \"action\" must be down, move or up"},
        {R"([42])", "input.json: entry 0: must be an object"},
        {R"([{"action": "down", "x": 1, "y": 2}])", "input.json: entry 0: missing \"frame\""},
        {R"([{"frame": 0, "x": 1, "y": 2}])", "input.json: entry 0: missing \"action\""},
        {R"([{"frame": 0, "action": "up", "y": 2}])", "input.json: entry 0: missing \"x\""},
        {R"([{"frame": 0, "action": "up", "x": 2}])", "input.json: entry 0: missing \"y\""},
        {R"([{"frame": 0, "action": "down", "x": 1, "y": 2, "finger": 1}])",
         "input.json: entry 0: unknown key \"finger\""},
        {R"([{"frame": -1, "action": "down", "x": 1, "y": 2}])",
         "input.json: entry 0: \"frame\" must be a non-negative integer, got -1"},
        {R"([{"frame": 1.5, "action": "down", "x": 1, "y": 2}])",
         "input.json: entry 0: \"frame\" must be a non-negative integer, got 1.5"},
        {R"([{"frame": "3", "action": "down", "x": 1, "y": 2}])",
         "input.json: entry 0: \"frame\" must be a non-negative integer, got \"3\""},
        {R"([{"frame": 3000000000, "action": "down", "x": 1, "y": 2}])",
         "input.json: entry 0: \"frame\" must be a non-negative integer"},
        {R"([{"frame": 0, "action": "down", "x": 1, "y": 2},
             {"frame": 7, "action": "move", "x": 1, "y": 2},
             {"frame": 5, "action": "up", "x": 1, "y": 2}])",
         "input.json: entry 2: \"frame\" 5 is before the previous entry's frame 7"},
        {R"([{"frame": 0, "action": "tap", "x": 1, "y": 2}])",
         "input.json: entry 0: \"action\" must be down, move or up, got \"tap\""},
        {R"([{"frame": 0, "action": "DOWN", "x": 1, "y": 2}])",
         "input.json: entry 0: \"action\" must be down, move or up"},
        {R"([{"frame": 0, "action": 1, "x": 1, "y": 2}])",
         "input.json: entry 0: \"action\" must be down, move or up, got 1"},
        {R"([{"frame": 0, "action": "down", "x": "10", "y": 2}])",
         "input.json: entry 0: \"x\" must be a number of pixels, got \"10\""},
        {R"([{"frame": 0, "action": "down", "x": 1, "y": null}])",
         "input.json: entry 0: \"y\" must be a number of pixels, got null"},
        {R"([{"frame": 0, "action": "down", "x": 1e999, "y": 0}])",
         "input.json: not valid JSON: line 1, column 38: number 1e999 is too large"},
        {R"([{"frame": 0, "action": "down", "x": 1e300, "y": 0}])",
         "input.json: entry 0: \"x\" must be a number of pixels, got 1e+300"},
    };
    for (const Case& c : cases) {
        // Names the failing script, since all cases share the two checks below.
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(ScriptedInputSource::FromJson(c.json, "input.json", error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(ScriptedInputSource, HugeValuesAndFloodsAreRefusedBriefly) {
    std::string error;
    // About a million characters (1 << 20 = 1048576), so an error quoting the whole value could
    // not stay under 200.
    const std::string huge(1 << 20, 'a');
    EXPECT_FALSE(ScriptedInputSource::FromJson(
        R"([{"frame": 0, "action": ")" + huge + R"(", "x": 1, "y": 2}])", "input.json", error));
    EXPECT_LT(error.size(), 200u) << "a bad value is quoted only in part";
    // The start of the value must still be quoted, so the entry can be recognised.
    EXPECT_NE(error.find("\"aaaa"), std::string::npos) << error;

    std::string flood = "[";
    // Entries count from 0, so the 65th is entry 64, the first one over the limit of 64 for a
    // single frame.
    for (int i = 0; i < 65; ++i)
        flood += std::string(i ? "," : "") + R"({"frame": 3, "action": "move", "x": 1, "y": 2})";
    flood += "]";
    EXPECT_FALSE(ScriptedInputSource::FromJson(flood, "input.json", error));
    EXPECT_EQ(error, "input.json: entry 64: more than 64 entries for frame 3");
}

TEST(ScriptedInputSource, PollDeliversDueEntriesOnceAndLateRatherThanNever) {
    // Given out of frame order on purpose. Unlike FromJson, which refuses such a list, the
    // constructor accepts it and the entries come out by frame. The two for frame 2 keep their
    // given order, x 2 before x 3, as swapping them would leave the pointer in the wrong place.
    ScriptedInputSource script({
        {4, {InputEventType::PointerUp, {4, 0}}},
        {1, {InputEventType::PointerDown, {1, 0}}},
        {2, {InputEventType::PointerMove, {2, 0}}},
        {2, {InputEventType::PointerMove, {3, 0}}},
    });
    std::vector<InputEvent> out;
    // Poll adds to the vector and does not clear it, so the sizes below are running totals: 0,
    // then 3, still 3, then 4.
    script.Poll(0, out);
    EXPECT_TRUE(out.empty());
    script.Poll(3, out);  // frames 1 and 2 were skipped by the caller: delivered now, in order
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].position.x, 1);
    EXPECT_EQ(out[2].position.x, 3);
    // Asking for the same frame again must not deliver its entries twice.
    script.Poll(3, out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_FALSE(script.Finished());
    script.Poll(4, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3].type, InputEventType::PointerUp);
    EXPECT_TRUE(script.Finished());
}

// A recording is what the input applied, frame by frame; written out and read back, it gives a
// second input the same state on every frame, even where events had to wait for a later frame.
TEST(ScriptedInputSource, ARecordingWrittenAndReadBackReplaysTheSameInputFrameByFrame) {
    engine::Input recorded;
    std::vector<ScriptedInputSource::Entry> entries;
    // The watcher reports the frame on which an event took effect, not the one on which it was
    // queued; that is what makes a recording replayable without repeating the waiting.
    recorded.SetAppliedEventWatcher([&](int frame, const InputEvent& e) { entries.push_back({frame, e}); });
    // Frame by frame: a tap within one frame (its release waits a frame), fractional drags, a
    // hover move with nothing held.
    const std::vector<std::vector<InputEvent>> feed = {
        {{InputEventType::PointerMove, {10.0f, 20.0f}}},
        {{InputEventType::PointerDown, {100.25f, 200.0f}}, {InputEventType::PointerUp, {100.25f, 200.0f}}},
        {},
        {{InputEventType::PointerDown, {540.0f, 576.0f}}, {InputEventType::PointerMove, {532.176025f, 576.0f}}},
        {{InputEventType::PointerMove, {1.0f / 3.0f, 1e-7f}}},
        {{InputEventType::PointerUp, {1.0f / 3.0f, 1e-7f}}},
    };
    struct State {
        bool down, held, up;
        glm::vec2 position;
        // Positions are compared exactly, with no tolerance, so a float that loses a bit on its
        // way through the text fails the test. Values such as 1/3 and 1e-7 in the feed have no
        // exact decimal form of a few digits and put that to the proof.
        bool operator==(const State&) const = default;
    };
    std::vector<State> seen;
    const auto sample = [](const engine::Input& in) {
        return State{in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0), in.MousePosition()};
    };
    // Two frames more than the feed has, eight in all, so waiting events can still apply and the
    // idle state afterwards is compared too.
    for (std::size_t f = 0; f < feed.size() + 2; ++f) {
        if (f < feed.size())
            for (const InputEvent& e : feed[f]) recorded.Enqueue(e);
        recorded.BeginFrame();
        seen.push_back(sample(recorded));
    }
    ASSERT_EQ(entries.size(), 7u);
    // Entry 0 is the hover move on frame 0 and entry 1 the press on frame 1; the release was
    // queued with that press but applied on frame 2.
    EXPECT_EQ(entries[2].frame, 2) << "the same-frame release is recorded on the frame it applied";

    ScriptedInputSource::Header header;
    // The largest 64-bit value. A double holds whole numbers exactly only up to 2^53, so the seed
    // would change if it were read as one.
    header.seed = 18446744073709551615ull;
    header.dt = 1.0 / 60.0;
    header.frames = 8;
    header.screenWidth = 540;
    header.screenHeight = 960;
    header.dpi = 207.69231f;
    // Mixes a short decimal, a value with no finite decimal form and zero, which is allowed here
    // though not for dt.
    header.frameTimes = {0.016, 1.0 / 3.0, 0.0};
    const std::string text = ScriptedInputSource::ToJson(header, entries);
    std::string error;
    auto script = ScriptedInputSource::FromJson(text, "rec.json", error);
    ASSERT_TRUE(script) << error << "\n" << text;
    // A reference into the script, so it has to be checked before the script is moved into the
    // second input below.
    const ScriptedInputSource::Header& back = script->header();
    EXPECT_EQ(back.seed, header.seed);
    EXPECT_EQ(back.dt, header.dt);
    EXPECT_EQ(back.frames, header.frames);
    EXPECT_EQ(back.screenWidth, 540);
    EXPECT_EQ(back.screenHeight, 960);
    EXPECT_EQ(back.dpi, header.dpi);
    EXPECT_EQ(back.frameTimes, header.frameTimes);

    engine::Input replayed;
    // The source is polled inside BeginFrame, and both inputs count from frame 0, so recorded
    // frame numbers need no shift.
    replayed.AddSource(std::make_unique<ScriptedInputSource>(std::move(*script)));
    for (std::size_t f = 0; f < seen.size(); ++f) {
        replayed.BeginFrame();
        const State now = sample(replayed);
        EXPECT_TRUE(now == seen[f]) << "frame " << f << ": position " << now.position.x << ","
                                    << now.position.y;
    }
}
