/*
 * Checks the fitting of a fixed-aspect view into a window and the mapping of window pixels to view
 * pixels. Fit centres the largest such view, and the mapping then subtracts its offset and flips
 * y, since window pixels count down from the top and game pixels up from the bottom.
 */
#include "app/sdl/Letterbox.h"

#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique.
struct FitCase {
    const char* name;
    int drawableWidth, drawableHeight;
    float aspect;
    int x, y, width, height;
};

class LetterboxFit : public testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, CentresTheLargestViewOfTheAspect) {
    const FitCase& c = GetParam();
    const app::Letterbox box = app::Letterbox::Fit(c.drawableWidth, c.drawableHeight, c.aspect);
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
}

// At height 960 the view is 960 * 9 / 16 = 540 wide, which leaves (1280 - 540) / 2 = 370 on each
// side. An aspect of zero or NaN fills the window, and an empty window still gives a 1x1 view.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LetterboxFit,
    testing::Values(FitCase{"exact", 540, 960, 9.0f / 16.0f, 0, 0, 540, 960},
                    FitCase{"wide_window_gets_side_bars", 1280, 960, 9.0f / 16.0f, 370, 0, 540,
                            960},
                    FitCase{"tall_window_gets_top_bars", 540, 1200, 9.0f / 16.0f, 0, 120, 540, 960},
                    FitCase{"hidpi", 1080, 1920, 9.0f / 16.0f, 0, 0, 1080, 1920},
                    FitCase{"no_aspect_fills", 800, 600, 0.0f, 0, 0, 800, 600},
                    FitCase{"nan_aspect_fills", 800, 600, std::numeric_limits<float>::quiet_NaN(),
                            0, 0, 800, 600},
                    FitCase{"minimised_window_stays_valid", 0, 0, 9.0f / 16.0f, 0, 0, 1, 1}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

TEST(Letterbox, MapsTopLeftPixelsToGamePixelsWithYUp) {
    // 1280x960 window, 540x960 view starting 370 pixels in.
    const app::Letterbox box = app::Letterbox::Fit(1280, 960, 9.0f / 16.0f);
    EXPECT_EQ(box.ToGame({370.0f, 960.0f}), glm::vec2(0.0f, 0.0f));  // bottom-left of the view
    EXPECT_EQ(box.ToGame({370.0f + 540.0f, 0.0f}), glm::vec2(540.0f, 960.0f));
    // 640 - 370 = 270 across, and 960 - 240 = 720 up.
    EXPECT_EQ(box.ToGame({640.0f, 240.0f}), glm::vec2(270.0f, 720.0f));
    EXPECT_TRUE(box.Contains({640.0f, 240.0f}));
    EXPECT_FALSE(box.Contains({100.0f, 240.0f}));  // on the left bar
    // Left of the view and below it, so both coordinates are held at 0.
    EXPECT_EQ(box.ToGameClamped({100.0f, 2000.0f}), glm::vec2(0.0f, 0.0f));
    EXPECT_EQ(box.ToGameClamped({5000.0f, -50.0f}), glm::vec2(540.0f, 960.0f));
}

}  // namespace
