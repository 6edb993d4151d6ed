// Runs the real program in a virtual X display with Mesa's software renderer and checks the
// picture it saves.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

/// Runs blastlane under xvfb-run with the given arguments; returns its exit status.
int RunWindowed(const std::string& args) {
    // System GL and D-Bus libraries leak a little at exit; that is not ours to report.
    // CTest runs these in parallel processes: each starts its search for a free display
    // number at its own place, so two runs do not race for the same one.
    const std::string firstDisplay = std::to_string(100 + static_cast<int>(getpid() % 800) * 4);
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "
        "xvfb-run -a -n " + firstDisplay + " -s '-screen 0 1280x1024x24' " BLASTLANE_BINARY " " +
        args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::set<unsigned> colours;  // 5 bits per channel, so antialiasing noise does not count
};

Png Load(const std::string& path) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (!data) return png;
    png.rgb.assign(data, data + 3 * png.width * png.height);
    for (int i = 0; i < png.width * png.height; ++i) {
        const unsigned char* p = data + 3 * i;
        png.colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
    stbi_image_free(data);
    return png;
}

/// Share of pixels that differ clearly between two pictures of the same size.
double DifferentShare(const Png& a, const Png& b) {
    if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1.0;
    int different = 0;
    for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        different += d > 48 ? 1 : 0;
    }
    return static_cast<double>(different) / static_cast<double>(a.rgb.size() / 3);
}

struct Shot {
    Png png;
    nlohmann::json report;
};

/// Plays `frames` frames in a window of the given size on a fresh save and keeps the last one.
Shot Take(const std::string& tag, int width, int height, int frames, const std::string& extra) {
    // The process id keeps two test runs sharing one temporary folder off each other's files.
    const std::string base = testing::TempDir() + "/blastlane_" + tag + "_" + std::to_string(getpid());
    const std::string shot = base + ".png";
    const std::string report = base + ".json";
    const std::string save = base + ".db";
    std::remove(shot.c_str());
    std::remove(save.c_str());
    Shot result;
    const int status = RunWindowed("--frames " + std::to_string(frames) + " --width " + std::to_string(width) +
                                   " --height " + std::to_string(height) + " --save " + save +
                                   " --screenshot " + shot + " --report " + report + " " + extra);
    EXPECT_EQ(status, 0) << tag;
    result.png = Load(shot);
    std::ifstream in(report);
    if (in) result.report = nlohmann::json::parse(in);
    return result;
}

// Loading takes 3 s of game time; at the display's pace 260 frames are past it.
TEST(Screenshot, TheMenuAndARunAreDrawnAndLookDifferent) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const Shot menu = Take("menu", 540, 960, 260, "");
    const Shot run = Take("run", 540, 960, 700, "--autoplay");
    for (const Shot* s : {&menu, &run}) {
        ASSERT_EQ(s->png.width, 540) << "no readable PNG";
        EXPECT_EQ(s->png.height, 960);
        // Ground, road, scenery, texts and buttons: far more than a blank or a clear.
        EXPECT_GT(s->png.colours.size(), 60u);
        EXPECT_GE(s->report["drawCalls"].get<int>(), 2);
        EXPECT_LE(s->report["drawCallsMax"].get<int>(), 150);
    }
    EXPECT_EQ(menu.report["gameState"], "Menu");
    EXPECT_EQ(run.report["gameState"], "Gameplay");
    EXPECT_GT(DifferentShare(menu.png, run.png), 0.2);
}

TEST(Screenshot, ASmallWindowKeepsItsSize) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const Shot small = Take("small", 360, 640, 30, "");
    EXPECT_EQ(small.png.width, 360);
    EXPECT_EQ(small.png.height, 640);
    EXPECT_GT(small.png.colours.size(), 20u);
    EXPECT_EQ(small.report["frames"], 30);
}

TEST(ScreenshotErrors, AScreenshotNeedsAFrameAndAWritablePath) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_NE(RunWindowed("--frames 0 --screenshot " + testing::TempDir() + "/never.png"), 0);
    EXPECT_NE(RunWindowed("--frames 2 --screenshot /nonexistent-folder/shot.png"), 0);
}

}  // namespace
