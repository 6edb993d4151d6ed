/*
 * Checks the geometry that images produce, by building meshes and measuring them instead of
 * rendering them. Each test sets up an image, has it write a mesh, and compares positions, texture
 * coordinates, colours or index counts with values worked out by hand. Helper functions reduce a
 * mesh to its covered area, its facing and its distinct coordinates, so most checks don't depend
 * on the order of the vertices. Sprites come from one shared registry that outlives a single test,
 * so the tests register them under names of their own.
 */
#include "engine/ui/IMeshModifier.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/UIMesh.h"

#include "UiTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using uitest::UiWorld;

namespace {

// Area covered by the triangles, and whether all of them face the viewer (counter-clockwise).
float MeshArea(const UIMesh& mesh, bool& allFront) {
    // Areas are added up without their sign, so overlapping triangles count twice and push the sum
    // over the expected value. An empty mesh gives 0 and counts as facing front.
    float area = 0.0f;
    allFront = true;
    // Steps by whole triangles; indices left over at the end that don't make up three are not
    // read.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec2 a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec2 b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec2 c = mesh.vertices[mesh.indices[i + 2]].position;
        // Twice the signed area of the triangle: positive when a, b, c run counter-clockwise.
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // The small tolerance lets triangles of almost no area pass, whose sign is only rounding.
        if (cross < -1e-3f) allFront = false;
        area += std::abs(cross) * 0.5f;
    }
    return area;
}

}  // namespace

// Area and bounds are checked together because neither is enough alone: a fill from the wrong side
// has the right area, and a wrong shape can have the right bounds.
TEST(ImageTest, FillGeometryCoversTheFilledFraction) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float fraction;
        Rect bounds;  // of the vertices, in the 100x100 rect centred on its pivot
    };
    using M = Image::FillMethod;
    // Bounds are x, y, width, height. The right quarter starts at x = 25 and is 25 wide. An eighth
    // from the bottom, clockwise, is the triangle between the centre, (0, -50) and the corner
    // (-50, -50): its area is 1250, or 0.125 of 10000, and its bounds are the lower left quadrant.
    const Case cases[] = {
        {"left half", M::Horizontal, 0, true, 0.5f, 0.5f, {-50, -50, 50, 100}},
        {"right quarter", M::Horizontal, 1, true, 0.25f, 0.25f, {25, -50, 25, 100}},
        {"bottom 30%", M::Vertical, 0, true, 0.3f, 0.3f, {-50, -50, 100, 30}},
        {"from the top, clockwise, a quarter", M::Radial360, 2, true, 0.25f, 0.25f, {0, 0, 50, 50}},
        {"from the top, counter-clockwise, a quarter",
         M::Radial360,
         2,
         false,
         0.25f,
         0.25f,
         {-50, 0, 50, 50}},
        {"from the bottom, an eighth", M::Radial360, 0, true, 0.125f, 0.125f, {-50, -50, 50, 50}},
        {"five eighths", M::Radial360, 1, false, 0.625f, 0.625f, {-50, -50, 100, 100}},
        {"full circle", M::Radial360, 3, true, 1.0f, 1.0f, {-50, -50, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui;
        Image* image = ui.ImageElement("Bar");
        image->type = Image::Type::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        UIMesh mesh;
        image->BuildMesh(mesh);
        bool front = false;
        EXPECT_NEAR(MeshArea(mesh, front), c.fraction * 10000.0f, 1.0f);
        EXPECT_TRUE(front);
        // Starts inside out, so the first vertex sets both corners.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const UIVertex& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            // Texture coordinates follow the position in the full rect, so a fill crops the sprite
            // and doesn't squeeze it: the cut edge of the left half, at x = 0, has u = 0.5.
            EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100.0f, 1e-5f);
            EXPECT_NEAR(v.uv.y, (v.position.y + 50) / 100.0f, 1e-5f);
        }
        EXPECT_NEAR(lo.x, c.bounds.x, 1e-3f);
        EXPECT_NEAR(lo.y, c.bounds.y, 1e-3f);
        EXPECT_NEAR(hi.x, c.bounds.xMax(), 1e-3f);
        EXPECT_NEAR(hi.y, c.bounds.yMax(), 1e-3f);
    }
}

// Amounts are held between 0 and 1: -0.5 becomes 0 and 3 becomes 1. At 0 the mesh has no indices
// at all, not triangles of zero size.
TEST(ImageTest, EmptyFillDrawsNothingAndAmountsAreClamped) {
    UiWorld ui;
    Image* image = ui.ImageElement("Bar");
    image->type = Image::Type::Filled;
    image->SetFillAmount(-0.5f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    UIMesh mesh;
    image->BuildMesh(mesh);
    EXPECT_TRUE(mesh.indices.empty());
    image->SetFillAmount(3.0f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    LogCapture log;
    // NaN is neither below 0 nor above 1, so comparing with the limits doesn't catch it. It is
    // refused with a log message, and the earlier amount of 1 stays.
    image->SetFillAmount(NAN);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    EXPECT_TRUE(log.Contains("non-finite fill amount"));
}

TEST(ImageTest, SpritesSecondColourAndAspect) {
    UiWorld ui;
    SpriteRegistry& sprites = SpriteRegistry::Default();
    const int coin = sprites.Register("test_coin_wide", {200, 100});
    // The id stays but the size is replaced: the native size checked further down is that of this
    // second call.
    EXPECT_EQ(sprites.Register("test_coin_wide", {400, 200}), coin);  // same name, same id
    Image* image = ui.ImageElement("Icon", nullptr, {0, 0}, {100, 100});
    EXPECT_TRUE(image->SetSprite("test_coin_wide"));
    EXPECT_EQ(image->sprite(), coin);

    image->preserveAspect = true;
    // The sprite is twice as wide as high, so in a 100 by 100 rect it keeps the full width, gets a
    // height of 50, and is centred from y = -25 to 25.
    EXPECT_EQ(image->GetDrawingRect(), (Rect{-50, -25, 100, 50}));
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().size(), glm::vec2(400, 200));

    image->SetColor({1, 0, 0, 1});
    image->SetSecondColor({0, 0, 1, 1});
    UIMesh mesh;
    image->BuildMesh(mesh);
    // A simple image is one quad, and both colours are written to each of its corners.
    ASSERT_EQ(mesh.vertices.size(), 4u);
    for (const UIVertex& v : mesh.vertices) {
        EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(v.secondColor, glm::vec4(0, 0, 1, 1));
    }

    LogCapture log;
    EXPECT_FALSE(image->SetSprite("no_such_sprite"));
    // A failed lookup doesn't keep the earlier sprite: the image is left with none, shown as -1.
    EXPECT_EQ(image->sprite(), -1);
    EXPECT_TRUE(log.Contains("no sprite named 'no_such_sprite'"));
}

namespace {

// A drop shadow in the way the game's two-colour shadow works: a copy of the mesh, offset.
struct Shadow : Component, IMeshModifier {
    void ModifyMesh(UIMesh& mesh) override {
        // Both sizes are read before anything is appended. The loops add to the vectors they read
        // from, so testing against the live size would not end.
        const std::size_t n = mesh.vertices.size();
        // Holds the number of indices, three for each triangle, so 6 for a quad.
        const std::size_t triangles = mesh.indices.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Taken as a copy, because push_back may move the vector's storage and leave a
            // reference dangling.
            UIVertex v = mesh.vertices[i];
            v.position += glm::vec2(4, -4);
            mesh.vertices.push_back(v);
        }
        // The copied vertices start at n, so each index moves up by n: in a quad, 2 becomes 6.
        for (std::size_t i = 0; i < triangles; ++i)
            mesh.indices.push_back(mesh.indices[i] + static_cast<std::uint32_t>(n));
    }
};

}  // namespace

TEST(ImageTest, MeshModifiersChangeThePopulatedMesh) {
    UiWorld ui;
    Image* image = ui.ImageElement("Button");
    auto* shadow = image->gameObject()->AddComponent<Shadow>();
    UIMesh mesh;
    // PopulateMesh runs the modifiers on the object, which is why it is called here in place of
    // BuildMesh. The quad's 4 vertices and 6 indices double to 8 and 12.
    image->PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.indices.size(), 12u);
    EXPECT_EQ(mesh.vertices[4].position, mesh.vertices[0].position + glm::vec2(4, -4));
    shadow->SetEnabled(false);
    // The mesh still holds the 8 vertices from before. Ending with 4 shows that old contents are
    // replaced and that a disabled modifier is passed over.
    image->PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 4u);
}

namespace {

// Distinct values, sorted, of one coordinate of a mesh's vertices.
std::vector<float> Distinct(const UIMesh& mesh, float (*pick)(const UIVertex&)) {
    std::vector<float> out;
    for (const UIVertex& v : mesh.vertices) {
        const float x = pick(v);
        if (std::none_of(out.begin(), out.end(), [x](float o) { return std::abs(o - x) < 1e-3f; }))
            out.push_back(x);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ImageTest, SlicedFillsKeepTheRoundEndAsTheBarGrows) {
    SpriteRegistry& sprites = SpriteRegistry::Default();
    const int rounded = sprites.Register("test_sliced_fill", {128, 128});
    ASSERT_TRUE(sprites.SetBorder(rounded, glm::vec4(32.0f)));
    auto px = [](const UIVertex& v) { return v.position.x; };
    auto py = [](const UIVertex& v) { return v.position.y; };
    struct Case {
        const char* name;
        Image::FillMethod method;
        int origin;
        float amount;
        std::vector<float> xs, ys;
    };
    // The bar is 400 by 100 with 32 unit borders. Half from the left fills x = -200 to 0 and keeps
    // both ends, with cuts at -168 and -32. At 0.05 the fill is 20 wide, too little for two ends
    // of 32, so each shrinks to 10 and they meet at -190. Half from the bottom is 50 high, so
    // there the rows meet at -25.
    const Case cases[] = {
        {"half from the left", Image::FillMethod::Horizontal, 0, 0.5f, {-200, -168, -32, 0},
         {-50, -18, 18, 50}},
        {"half from the right", Image::FillMethod::Horizontal, 1, 0.5f, {0, 32, 168, 200},
         {-50, -18, 18, 50}},
        {"a sliver: the corners shrink to meet", Image::FillMethod::Horizontal, 0, 0.05f,
         {-200, -190, -180}, {-50, -18, 18, 50}},
        {"half from the bottom", Image::FillMethod::Vertical, 0, 0.5f, {-200, -168, 168, 200},
         {-50, -25, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui;
        Image* image = ui.ImageElement("Bar");
        RectTransform::Of(image->gameObject())->SetSizeDelta({400, 100});
        image->SetSprite(rounded);
        image->type = Image::Type::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillSliced = true;
        image->SetFillAmount(c.amount);
        UIMesh mesh;
        image->BuildMesh(mesh);
        const std::vector<float> xs = Distinct(mesh, px), ys = Distinct(mesh, py);
        // The counts must match before the loops, which index both lists. A different count also
        // means that a slice is missing or extra.
        ASSERT_EQ(xs.size(), c.xs.size());
        ASSERT_EQ(ys.size(), c.ys.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-3f);
        for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.ys[i], 1e-3f);
    }
}

}  // namespace

// A sliced image keeps its sprite's corners at their size whatever the rect, maps each slice
// to its part of the sprite, shrinks the corners alike when the rect is smaller than two of
// them, and draws as a plain quad for a sprite without a border.
TEST(ImageTest, SlicedImagesKeepTheirCornersAtAnySize) {
    SpriteRegistry& sprites = SpriteRegistry::Default();
    const int rounded = sprites.Register("test_sliced_rounded", {128, 128});
    ASSERT_TRUE(sprites.SetBorder(rounded, glm::vec4(32.0f)));
    auto px = [](const UIVertex& v) { return v.position.x; };
    auto py = [](const UIVertex& v) { return v.position.y; };
    auto pu = [](const UIVertex& v) { return v.uv.x; };
    auto pv = [](const UIVertex& v) { return v.uv.y; };
    struct Case {
        const char* name;
        glm::vec2 size;
        float perUnit;
        std::vector<float> xs, ys;
        int quads;
    };
    // A multiplier of 2 halves the 32 unit corners to 16, so the cuts lie at -184 and 184. At a
    // width of 40 the corners shrink to 20 each and meet at 0; the middle column then has no width
    // and is left out, giving 2 by 3 = 6 quads instead of 9.
    const Case cases[] = {
        {"wide button", {400, 100}, 1.0f, {-200, -168, 168, 200}, {-50, -18, 18, 50}, 9},
        {"half-size corners", {400, 100}, 2.0f, {-200, -184, 184, 200}, {-50, -34, 34, 50}, 9},
        {"narrower than two corners", {40, 100}, 1.0f, {-20, 0, 20}, {-50, -18, 18, 50}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui;
        Image* image = ui.ImageElement("Button");
        RectTransform::Of(image->gameObject())->SetSizeDelta(c.size);
        image->SetSprite(rounded);
        image->type = Image::Type::Sliced;
        image->pixelsPerUnitMultiplier = c.perUnit;
        UIMesh mesh;
        image->BuildMesh(mesh);
        EXPECT_EQ(mesh.indices.size(), static_cast<std::size_t>(c.quads) * 6);
        bool front = false;
        // The slices add up to the area of the rect, so they leave no gap and don't overlap.
        EXPECT_NEAR(MeshArea(mesh, front), c.size.x * c.size.y, 1.0f);
        EXPECT_TRUE(front);
        const std::vector<float> xs = Distinct(mesh, px), ys = Distinct(mesh, py);
        ASSERT_EQ(xs.size(), c.xs.size());
        ASSERT_EQ(ys.size(), c.ys.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-3f);
        for (std::size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], c.ys[i], 1e-3f);
        // The corners always take the sprite's corner pixels: a quarter of it each side.
        const std::vector<float> us = Distinct(mesh, pu), vs = Distinct(mesh, pv);
        // A border of 32 on a 128 pixel sprite is 0.25, which a float holds exactly, so plain
        // equality works. The multiplier and the shrinking change positions only. For u just the
        // two ends are checked.
        EXPECT_EQ(vs, (std::vector<float>{0.0f, 0.25f, 0.75f, 1.0f}));
        EXPECT_EQ(us.front(), 0.0f);
        EXPECT_EQ(us.back(), 1.0f);
    }

    UiWorld ui;
    Image* plain = ui.ImageElement("Plain");
    plain->SetSprite(sprites.Register("test_sliced_none", {64, 64}));
    plain->type = Image::Type::Sliced;
    UIMesh mesh;
    plain->BuildMesh(mesh);
    EXPECT_EQ(mesh.indices.size(), 6u);  // no border: one stretched quad

    LogCapture log;
    // Left and right together make 160, more than the sprite's 128. This border, the negative one
    // and the unknown id are each refused, and the border set at the start stays in place.
    EXPECT_FALSE(sprites.SetBorder(rounded, {80, 0, 80, 0}));  // wider than the sprite
    EXPECT_FALSE(sprites.SetBorder(rounded, {-1, 0, 0, 0}));
    EXPECT_FALSE(sprites.SetBorder(9999, glm::vec4(1.0f)));
    EXPECT_EQ(sprites.Get(rounded)->border, glm::vec4(32.0f));  // kept
    EXPECT_TRUE(log.Contains("does not fit sprite 'test_sliced_rounded'"));
}
