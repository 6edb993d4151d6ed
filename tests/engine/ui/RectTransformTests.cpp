/*
 * Checks how anchors, pivot, size and canvas scale turn into local and world rects, and how screen
 * points and rays are mapped back into an element. Most tests build elements in a fresh UiWorld,
 * change properties and compare with values computed by hand; rects can be read straight after a
 * setter, while the tests of scale factor and change tracking run UpdateLayout first. The screen
 * size is static state on Canvas, so it reaches every canvas, and UiWorld sets it on construction
 * and resets it on destruction.
 */
#include "engine/ui/RectTransformUtility.h"

#include "UiTestWorld.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using namespace engine;
using uitest::UiWorld;

namespace {

// Compares each axis with an absolute tolerance, since scaling and rotation leave small rounding
// errors that an exact comparison would reject.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

struct AnchorCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // The size is the anchor span times the parent size plus sizeDelta, and the rect starts at
    // minus pivot times size. For the top bar that is 1 * 1080 + 0 = 1080 by 0 * 1920 + 150 = 150,
    // starting at (-540, -150).
    Rect expectedRect;          // local, relative to the pivot
    // The pivot lands on the anchor point plus anchoredPosition, and the local rect is added to
    // that. For the offset pivot it is (540 + 100, 960) = (640, 960), so the bottom-left corner is
    // (640 - 50, 960 - 300) = (590, 660).
    glm::vec2 worldBottomLeft;  // screen pixels
    glm::vec2 worldTopRight;
};

// Parent: the canvas, 1080x1920 canvas units = pixels, centred on the screen.
const AnchorCase kAnchorCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 50},
     {-50, -25, 100, 50},
     {490, 935},
     {590, 985}},
    {"bottom-left corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {0, 0, 100, 50},
     {10, 20},
     {110, 70}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -40},
     {-530, -940, 1060, 1880},
     {10, 20},
     {1070, 1900}},
    {"top-right corner",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {200, 100},
     {-200, -100, 200, 100},
     {870, 1810},
     {1070, 1910}},
    {"top bar",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 0},
     {0, 150},
     {-540, -150, 1080, 150},
     {0, 1770},
     {1080, 1920}},
    {"offset pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.25f, 0.75f},
     {100, 0},
     {200, 400},
     {-50, -300, 200, 400},
     {590, 660},
     {790, 1060}},
};

}  // namespace

// Reads the rect and corners without a layout pass, so the getters themselves must take in the
// five setters called just before.
TEST(RectTransformTest, AnchorsPivotAndSizeGiveTheRect) {
    for (const AnchorCase& c : kAnchorCases) {
        SCOPED_TRACE(c.name);
        UiWorld ui;
        RectTransform* rt = ui.Element("e");
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(rt->rect(), c.expectedRect);
        glm::vec3 corners[4];
        rt->GetWorldCorners(corners);
        // Corner 0 is the bottom-left and corner 2 the top-right, the diagonal that fixes an
        // unrotated rect.
        ExpectVec(glm::vec2(corners[0]), c.worldBottomLeft);
        ExpectVec(glm::vec2(corners[2]), c.worldTopRight);
    }
}

TEST(RectTransformTest, ScaleFactorMatchesTheReferenceResolution) {
    struct Case {
        int w, h;
        float match, scale;
    };
    // The reference is 1080x1920; match 0 follows the width ratio and match 1 the height ratio.
    // Values between blend the ratios by logarithm, not linearly: 2160x1920 has ratios 2 and 1,
    // and match 0.5 gives sqrt(2) = 1.414 rather than 1.5. Likewise 1080x2340 gives sqrt(1.21875)
    // = 1.104.
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f},        {540, 960, 0.5f, 0.5f},
        {1440, 2560, 1.0f, 4.0f / 3.0f}, {1080, 2340, 0.0f, 1.0f},
        {1080, 2340, 1.0f, 1.21875f},    {1080, 2340, 0.5f, 1.1039701f},
        {2160, 1920, 0.5f, 1.41421356f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{} match {}", c.w, c.h, c.match));
        UiWorld ui(c.w, c.h);
        ui.canvas->matchWidthOrHeight = c.match;
        RectTransform* stretched = ui.Element("full");
        stretched->SetAnchorMin({0, 0});
        stretched->SetAnchorMax({1, 1});
        // Element starts with a 100x100 sizeDelta, which would make the stretched rect 100 units
        // larger than the canvas on each axis.
        stretched->SetSizeDelta({0, 0});
        ui.canvas->UpdateLayout();
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-5f);
        // The canvas covers the screen in canvas units, and so does a stretched child in pixels.
        const Rect canvasRect = ui.canvas->rectTransform()->rect();
        // The canvas size is the screen size divided by the scale: 1080x2340 at match 1 is about
        // 886 by 1920 units.
        EXPECT_NEAR(canvasRect.width * c.scale, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(canvasRect.height * c.scale, static_cast<float>(c.h), 1e-2f);
        const Rect onScreen = stretched->worldRect();
        EXPECT_NEAR(onScreen.x, 0.0f, 1e-2f);
        EXPECT_NEAR(onScreen.width, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(onScreen.height, static_cast<float>(c.h), 1e-2f);
    }
}

TEST(RectTransformTest, ScreenSizeChangesReachEveryRect) {
    UiWorld ui;
    RectTransform* bar = ui.Element("bar");
    bar->SetAnchorMin({0, 1});
    bar->SetAnchorMax({1, 1});
    // With the pivot on the top edge and a zero anchored position, the bar hangs from the top of
    // the screen, so its bottom is at 1920 - 100 = 1820.
    bar->SetPivot({0.5f, 1});
    bar->SetSizeDelta({0, 100});
    ui.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(bar->worldRect().y, 1820.0f);

    Canvas::SetScreenSize(1080, 2340);  // taller phone, width matched: same scale, taller canvas
    ui.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(bar->worldRect().y, 2240.0f);
    EXPECT_FLOAT_EQ(bar->worldRect().width, 1080.0f);

    // The capture has to exist before the call whose message it is to hold.
    LogCapture log;
    // A size with a zero side is refused as a whole: the last valid size stays in force and a
    // message is logged.
    Canvas::SetScreenSize(0, 100);
    EXPECT_EQ(Canvas::ScreenSize(), glm::vec2(1080, 2340));
    EXPECT_TRUE(log.Contains("ignored 0x100"));
}

TEST(RectTransformTest, ScreenPointToLocalPointInRectangle) {
    UiWorld ui(540, 960);  // canvas scale 0.5: one canvas unit is half a pixel
    RectTransform* rt = ui.Element("e", nullptr, {100, 200}, {200, 100});
    // Screen centre (270, 480) plus half of the anchored position.
    const glm::vec2 centre(320, 580);
    // Starts away from the expected result, so that (0, 0) below proves the call wrote its output.
    glm::vec2 local{99, 99};
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, centre, nullptr, local));
    ExpectVec(local, {0, 0});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        rt, centre + glm::vec2(25, -10), nullptr, local));
    // Pixels are divided by the canvas scale: 25 / 0.5 = 50 and -10 / 0.5 = -20.
    ExpectVec(local, {50, -20});
    // (-50, -25) pixels are (-100, -50) units, exactly the bottom-left corner of the 200x100 rect,
    // and that corner counts as inside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
        rt, centre + glm::vec2(-50, -25)));  // corner
    // 50 pixels are 100 units, exactly the right edge, which counts as outside. Two elements side
    // by side therefore do not both claim the point on their shared edge.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(
        rt, centre + glm::vec2(50, 0)));  // right edge

    // Rotation and scale of the Transform count: turned 90 degrees and doubled, a step right
    // on screen is a step down the element's own y axis, at a quarter of the length.
    rt->transform()->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    rt->transform()->SetLocalScale({2, 2, 1});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        rt, centre + glm::vec2(25, 0), nullptr, local));
    // The doubled scale makes one element unit a full pixel, 0.5 * 2 = 1, so 25 pixels give 25
    // units.
    ExpectVec(local, {0, -25});

    // Squashed flat: there is no local point.
    rt->transform()->SetLocalScale({0, 2, 1});
    local = {7, 7};
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, centre, nullptr, local));
    EXPECT_EQ(local, glm::vec2(7, 7));

    glm::vec3 world;
    rt->transform()->SetLocalScale({1, 1, 1});
    // The glm quaternion constructor takes w first, so this is the identity rotation. Scale and
    // rotation must be usable again before the next conversion.
    rt->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(
        rt, centre + glm::vec2(5, 5), nullptr, world));
    // Under an overlay canvas world units are screen pixels, so a point on the element's plane
    // maps to itself.
    ExpectVec(glm::vec2(world), centre + glm::vec2(5, 5));
}

TEST(RectTransformTest, WorldSpaceRectNeedsARay) {
    UiWorld ui;
    Canvas* world = ui.MakeCanvas("WorldCanvas");
    world->renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform* root = world->rectTransform();
    // A world-space canvas keeps the size it is given, where an overlay canvas takes its size from
    // the screen.
    root->SetSizeDelta({2, 1});
    root->transform()->SetLocalPosition({5, 0, 10});
    glm::vec2 local;
    LogCapture log;
    // A screen point alone does not fix a place on a world-space rect, so the call without a
    // camera fails and logs the reason.
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(root, {1, 1}, nullptr, local));
    EXPECT_TRUE(log.Contains("not under a screen-space canvas"));
    // Its size is its own, and a ray from a camera finds points on it.
    EXPECT_EQ(root->rect(), (Rect{-1, -0.5f, 2, 1}));
    ui.canvas->UpdateLayout();
    world->UpdateLayout();
    // A layout pass must not move a world-space canvas, whose position belongs to the scene.
    EXPECT_EQ(root->transform()->position(), glm::vec3(5, 0, 10));
    // The ray runs along +z and meets the plane z = 10 at (5.5, 0.25); less the canvas position
    // (5, 0) that is (0.5, 0.25).
    ASSERT_TRUE(
        RectTransformUtility::RayToLocalPointInRectangle(root, {5.5f, 0.25f, 0}, {0, 0, 1}, local));
    ExpectVec(local, {0.5f, 0.25f});
    // This ray points away from the plane, and a hit behind its origin does not count.
    EXPECT_FALSE(
        RectTransformUtility::RayToLocalPointInRectangle(root, {0, 0, 0}, {0, 0, -1}, local));
}

TEST(RectTransformTest, TransformMovesBecomeTheAnchoredPosition) {
    UiWorld ui;
    RectTransform* rt = ui.Element("e", nullptr, {10, 20});
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    ui.canvas->UpdateLayout();
    // Local positions are measured from the canvas pivot at its centre, and the anchor is the
    // bottom-left corner: -540 + 10 = -530.
    EXPECT_FLOAT_EQ(rt->transform()->localPosition().x, -530.0f);

    // A tween or game code moving the Transform directly: the anchored position follows at
    // once, and the next layout keeps the element where it was put.
    rt->transform()->SetLocalPosition({-500, -900, 3});
    // The offset is worked back from the anchor at (-540, -960): -500 + 540 = 40 and -900 + 960 =
    // 60.
    ExpectVec(rt->anchoredPosition(), {40, 60});
    ui.canvas->UpdateLayout();
    // The z value has no place in the anchored position, yet it must survive the pass as well.
    EXPECT_EQ(rt->transform()->localPosition(), glm::vec3(-500, -900, 3));

    // After that the anchors still rule: a taller screen moves the canvas origin, not the offset.
    Canvas::SetScreenSize(1080, 2000);
    // The bottom edge is now at local y -1000, so the pivot sits at -940 locally but still 60
    // pixels above the bottom of the screen.
    ExpectVec(glm::vec2(rt->LocalToWorld({0, 0})), {40, 60});
}

TEST(RectTransformTest, OffsetsAndEdgeInsets) {
    UiWorld ui;
    RectTransform* rt = ui.Element("e");
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // The offsets move the corners inwards from the anchors: 1080 - 10 - 30 = 1040 wide and 1920 -
    // 20 - 40 = 1860 high.
    EXPECT_EQ(rt->worldRect(), (Rect{10, 20, 1040, 1860}));
    ExpectVec(rt->offsetMin(), {10, 20});
    ExpectVec(rt->offsetMax(), {-30, -40});

    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 100);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 15, 200);
    // Each call places one axis and leaves the other alone: y is 1920 - 5 - 100 = 1815 and x is
    // 1080 - 15 - 200 = 865.
    EXPECT_EQ(rt->worldRect(), (Rect{865, 1815, 200, 100}));
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(rt->rect().width, 50.0f);
}

TEST(RectTransformTest, LayoutPassRecomputesOnlyWhatChanged) {
    UiWorld ui;
    RectTransform* left = ui.Element("left");
    RectTransform* leftChild = ui.Element("leftChild", left->transform());
    RectTransform* right = ui.Element("right");
    RectTransform* rightChild = ui.Element("rightChild", right->transform());
    // The stretched child depends on its parent's size, so a resize of left has to reach it.
    leftChild->SetAnchorMin({0, 0});
    leftChild->SetAnchorMax({1, 1});
    leftChild->SetSizeDelta({0, 0});
    ui.canvas->UpdateLayout();

    const auto stampOf = [](RectTransform* rt) { return rt->transform()->changeStamp(); };
    // Taken after a first pass has settled the tree; otherwise the initial placement would count
    // as a change.
    const auto leftStamp = stampOf(leftChild), rightStamp = stampOf(rightChild);
    const auto version = leftChild->rectVersion();
    ui.canvas->UpdateLayout();
    // A pass with nothing to do must not touch the stamps, or whatever compares them would redo
    // its work every frame.
    EXPECT_EQ(stampOf(leftChild), leftStamp);
    EXPECT_EQ(leftChild->rectVersion(), version);

    // Growing one branch reaches its stretched child and leaves the other branch alone.
    left->SetSizeDelta({300, 100});
    ui.canvas->UpdateLayout();
    // Tests only that the version differs, since one resize may raise it by more than one step.
    EXPECT_NE(leftChild->rectVersion(), version);
    EXPECT_FLOAT_EQ(leftChild->rect().width, 300.0f);
    EXPECT_EQ(stampOf(rightChild), rightStamp);

    LogCapture log;
    // NaN spreads through arithmetic into whatever is computed from the size, so the setter
    // refuses it, keeps the old width and logs a message.
    left->SetSizeDelta({NAN, 1});
    EXPECT_FLOAT_EQ(left->sizeDelta().x, 300.0f);
    EXPECT_TRUE(log.Contains("non-finite sizeDelta"));
}
