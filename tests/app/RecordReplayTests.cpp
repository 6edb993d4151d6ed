// Record and replay on the real program: an autoplayed level recorded with --record, replayed
// (with a skill profile, whose habits draw from the autoplayer's own random stream) with
// --input and nothing else of the first run's command line (seed, frame time and length
// come from the recording), reaches the same report.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/RunRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    return in ? nlohmann::json::parse(in) : nlohmann::json();
}

int RunGame(const std::string& arguments) {
    const std::string command = std::string(BLASTLANE_BINARY) + " --headless --assets " +
                                BLASTLANE_SOURCE_DIR + "/assets " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(RecordReplay, ARecordedAutoplayedLevelReplaysToTheSameReport) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("blastlane-record-replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string record = (dir / "run.json").string();
    // Each run on a fresh save of its own: a replay starts from the state its recording did.
    ASSERT_EQ(
        RunGame("--autoplay --autoplay-profile average --levels 1 --seed 7 --dt 0.02 --save " +
                (dir / "a.db").string() + " --record " + record + " --report " +
                (dir / "a.json").string()),
        0);
    ASSERT_EQ(RunGame("--input " + record + " --save " + (dir / "b.db").string() + " --report " +
                      (dir / "b.json").string()),
              0);

    const nlohmann::json recording = ReadJson(record);
    EXPECT_EQ(recording["seed"], 7);
    EXPECT_EQ(recording["dt"], 0.02);
    int downs = 0;
    for (const auto& e : recording["events"]) downs += e["action"] == "down" ? 1 : 0;
    // The start tap, the steering finger, the finish panel's buttons and the menu's.
    EXPECT_GE(downs, 4) << "every press of the autoplayer goes through the input";

    nlohmann::json first = ReadJson(dir / "a.json");
    nlohmann::json replay = ReadJson(dir / "b.json");
    ASSERT_EQ(first["levelsFinished"], 1) << first.dump();
    // Wall-clock step timings, and the analytics log's path (beside each run's own save), are
    // the only fields a replay may change.
    for (nlohmann::json* report : {&first, &replay}) {
        report->erase("frameTimeMs");
        report->erase("analyticsLog");
    }
    EXPECT_EQ(first, replay) << "recorded:\n" << first.dump(1) << "\nreplayed:\n" << replay.dump(1);
}

// A run on the real clock (as in the window) keeps each frame's seconds; a fixed-step replay
// plays them back and ends in the same state.
TEST(RecordReplay, ARealClockRunReplaysFromItsFrameTimes) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("blastlane-record-realclock-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::LogCapture log;
    app::AppOptions options;
    options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
    options.analyticsPath = "none";
    const std::string record = (dir / "run.json").string();
    nlohmann::json first, replay;
    {
        engine::World world{engine::WorldDef{0.0}};
        app::AppOptions o = options;
        o.autoplay = true;
        o.savePath = (dir / "a.db").string();
        o.recordFile = record;
        app::GameSession session;
        std::string error;
        ASSERT_TRUE(session.Setup(world, o, error)) << error;
        // Enough real time for the autoplayer to start the level and steer a little. The frame
        // cap only guards against a clock that stands still: a menu frame can take 20 us.
        while (world.time().unscaledTime < 4.2 && world.time().frameCount < 5000000) world.Step();
        ASSERT_TRUE(session.End(error)) << error;
        session.FillReport(first);
        first["frames"] = world.time().frameCount;
        first["time"] = world.time().time;
    }
    const nlohmann::json recording = ReadJson(record);
    EXPECT_FALSE(recording.contains("dt"));
    EXPECT_EQ(recording["frameTimes"].size(), recording["frames"].get<std::size_t>());
    {
        engine::World world{engine::WorldDef{1.0 / 60.0}};
        app::AppOptions o = options;
        o.savePath = (dir / "b.db").string();
        o.inputFile = record;
        app::ApplyRecordedRunOptions(o, false);
        app::GameSession session;
        std::string error;
        ASSERT_TRUE(session.Setup(world, o, error)) << error;
        for (int i = 0; i < o.frames; ++i) world.Step();
        session.FillReport(replay);
        replay["frames"] = world.time().frameCount;
        replay["time"] = world.time().time;
    }
    EXPECT_EQ(first["gameState"], "Gameplay") << "the run got as far as playing";
    EXPECT_EQ(first, replay) << "recorded:\n" << first.dump(1) << "\nreplayed:\n" << replay.dump(1);
}

TEST(RecordReplay, RecordingOverTheReplayedFileIsRefused) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("blastlane-record-refused-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "in.json").string();
    std::ofstream(script) << "[]";
    const int status = RunGame("--frames 1 --input " + script + " --record " + script);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream in(script);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[]");
}

}  // namespace
