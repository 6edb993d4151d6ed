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

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

/// Runs blastlane under xvfb-run with the given arguments; returns its exit status.
int RunWindowed(const std::string& args) {
    // System GL and D-Bus libraries leak a little at exit; that is not ours to report.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy "
        "xvfb-run -a -s '-screen 0 1280x1024x24' " BLASTLANE_BINARY " " +
        args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Png {
    int width = 0, height = 0;
    std::set<unsigned> colours;  // 5 bits per channel, so antialiasing noise does not count
};

Png Load(const std::string& path) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3);
    if (!data) return png;
    for (int i = 0; i < png.width * png.height; ++i) {
        const unsigned char* p = data + 3 * i;
        png.colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
    stbi_image_free(data);
    return png;
}

struct SizeCase {
    int width, height;
};

class Screenshot : public testing::TestWithParam<SizeCase> {};

TEST_P(Screenshot, TheDemoLevelDrawsAColourfulFrameOfTheWindowsSize) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    const SizeCase c = GetParam();
    const std::string tag = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string shot = testing::TempDir() + "/blastlane_shot_" + tag + ".png";
    const std::string report = testing::TempDir() + "/blastlane_shot_" + tag + ".json";
    std::remove(shot.c_str());
    ASSERT_EQ(
        RunWindowed("--frames 12 --width " + std::to_string(c.width) + " --height " +
                    std::to_string(c.height) + " --screenshot " + shot + " --report " + report),
        0);

    const Png png = Load(shot);
    ASSERT_GT(png.width, 0) << "no readable PNG at " << shot;
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    // Sky, ground, road, trees, coins, texts and the HUD: far more than a blank or a clear.
    EXPECT_GT(png.colours.size(), 200u);

    std::ifstream in(report);
    ASSERT_TRUE(in) << report;
    const nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_EQ(r["frames"], 12);
    EXPECT_GT(r["drawCalls"].get<int>(), 2);
    EXPECT_LE(r["drawCalls"].get<int>(), 150);
    EXPECT_GT(r["fps"].get<double>(), 0.0);
    EXPECT_EQ(r["window"]["width"], c.width);
}

INSTANTIATE_TEST_SUITE_P(Windows, Screenshot,
                         testing::Values(SizeCase{540, 960}, SizeCase{360, 640}),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

TEST(ScreenshotErrors, AScreenshotNeedsAFrameAndAWritablePath) {
    if (!HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_NE(RunWindowed("--frames 0 --screenshot " + testing::TempDir() + "/never.png"), 0);
    EXPECT_NE(RunWindowed("--frames 2 --screenshot /nonexistent-folder/shot.png"), 0);
}

}  // namespace
