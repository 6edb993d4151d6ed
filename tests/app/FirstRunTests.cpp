// What a newcomer meets on the first run: the program on a machine without a display, options
// that cannot go together, and scripts/play with an asset folder of the caller's.

#include "app/sdl/SdlWindow.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path TestDir() {
    // One folder per test: CTest runs tests in parallel processes.
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("blastlane-firstrun-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Outcome {
    int status = -1;
    std::string err;
};

/// Runs a shell command with stderr captured; stdout is dropped.
Outcome Shell(const std::string& command, const fs::path& dir) {
    const fs::path err = dir / "stderr.txt";
    // The sanitizer's leak report of system libraries at exit is not ours to judge here.
    const int status = std::system(
        ("ASAN_OPTIONS=detect_leaks=0 " + command + " >/dev/null 2>" + err.string()).c_str());
    Outcome run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

int LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return {};
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(GameProgram, WithoutADisplayItSaysHowToRunInOneLineAndFails) {
    const fs::path dir = TestDir();
    // No X or Wayland display and no driver asked for: SDL would fall back to its offscreen
    // driver and play an invisible window for ever.
    const Outcome run = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " BLASTLANE_BINARY
                          " --frames 5 --save " + (dir / "s.db").string() + " --report " +
                              (dir / "r.json").string(),
                          dir);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("no usable display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("xvfb-run -a scripts/play"), std::string::npos) << run.err;
    EXPECT_EQ(LinesStartingWith(run.err, "blastlane:"), 1) << run.err;
    EXPECT_FALSE(fs::exists(dir / "r.json"));  // nothing ran
}

TEST(GameProgram, AHeadlessScreenshotIsRefusedWithAReason) {
    const fs::path dir = TestDir();
    const fs::path shot = dir / "x.png";
    const Outcome run = Shell(std::string(BLASTLANE_BINARY) + " --headless --frames 5 --save " +
                              (dir / "s.db").string() + " --screenshot " + shot.string(),
                          dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--screenshot needs a window"), std::string::npos) << run.err;
    EXPECT_EQ(LinesStartingWith(run.err, "blastlane:"), 1) << run.err;
    EXPECT_FALSE(fs::exists(shot));
}

TEST(SdlWindow, OffscreenAndDummyDriversCountAsADisplayOnlyWhenAskedFor) {
    struct Case {
        const char* driver;
        const char* requested;
        bool refused;
    };
    const Case cases[] = {
        {"x11", nullptr, false},          {"wayland", nullptr, false},
        {"offscreen", nullptr, true},     {"dummy", nullptr, true},
        {"offscreen", "x11", true},       {"offscreen", "offscreen", false},
        {"dummy", "x11,Dummy", false},    {"offscreen", "offscreenx", true},
    };
    for (const Case& c : cases) {
        const std::string reason = app::SdlWindow::InvisibleDriverReason(c.driver, c.requested);
        EXPECT_EQ(!reason.empty(), c.refused)
            << c.driver << " / " << (c.requested ? c.requested : "(unset)");
        if (c.refused) EXPECT_NE(reason.find(app::SdlWindow::kNoDisplayAdvice), std::string::npos);
    }
}

// scripts/play adds the repository's assets only when the caller names none; the variable
// BLASTLANE_BINARY makes it run the sanitizer build instead of building the release one.
TEST(PlayScript, UsesTheCallersAssetsFolderOrElseTheRepositorys) {
    const fs::path dir = TestDir();
    const fs::path shipped = fs::path(BLASTLANE_SOURCE_DIR) / "assets";
    const fs::path assets = dir / "assets";
    fs::copy(shipped, assets, fs::copy_options::recursive);
    nlohmann::json configs = ReadJson(assets / "configs/game_configs.json");
    const int shippedMoney = configs.value("StartingMoney", 0);
    configs["StartingMoney"] = shippedMoney + 77;
    std::ofstream(assets / "configs/game_configs.json") << configs.dump(2);

    const std::string play = "BLASTLANE_BINARY=" BLASTLANE_BINARY " " BLASTLANE_SOURCE_DIR
                             "/scripts/play --headless --frames 3";
    struct Case {
        const char* name;
        std::string assetsArgs;
        int money;
    };
    const Case cases[] = {
        {"separate", " --assets " + assets.string(), shippedMoney + 77},
        {"joined", " --assets=" + assets.string(), shippedMoney + 77},
        {"default", "", shippedMoney},
    };
    for (const Case& c : cases) {
        const fs::path report = dir / (std::string(c.name) + ".json");
        // From another folder, so the default cannot be the working directory's assets/.
        const Outcome run = Shell("cd / && " + play + c.assetsArgs + " --save " +
                                  (dir / (std::string(c.name) + ".db")).string() + " --report " +
                                  report.string(),
                              dir);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(ReadJson(report).value("wallet", -1.0), c.money) << c.name;
    }
}

}  // namespace
