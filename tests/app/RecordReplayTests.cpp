// Record and replay on the real program: an autoplayed level recorded with --record, replayed
// with --input and nothing else of the first run's command line (seed, frame time and length
// come from the recording), reaches the same report.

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
    const auto dir = std::filesystem::temp_directory_path() / ("blastlane-record-replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string record = (dir / "run.json").string();
    // Each run on a fresh save of its own: a replay starts from the state its recording did.
    ASSERT_EQ(RunGame("--autoplay --levels 1 --seed 7 --dt 0.02 --save " + (dir / "a.db").string() +
                  " --record " + record + " --report " + (dir / "a.json").string()),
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

TEST(RecordReplay, RecordingOverTheReplayedFileIsRefused) {
    const auto dir = std::filesystem::temp_directory_path() / ("blastlane-record-refused-" + std::to_string(::getpid()));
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
