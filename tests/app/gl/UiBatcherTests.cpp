/*
 * Checks the pass that walks a scene's canvases and writes their images and texts as vertices, six
 * for a quad, into an overlay stream or a world stream. Each test builds a small element tree
 * under the fixture's canvas, calls Build and reads positions, colours and UVs from the frame. The
 * frame belongs to the fixture and is filled again by each Build, so values from an earlier one
 * must be copied first. Elements at position zero sit on the screen centre, (540, 960).
 */
#include "app/gl/UiBatcher.h"

#include "GlTestSupport.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace {

/// A 1080x1920 screen with one overlay canvas at its reference resolution (1 unit = 1 pixel).
struct UiBatcherTest : apptest::AtlasFixture {
    engine::World world;
    engine::Canvas* canvas = nullptr;
    app::UiFrame frame;

    // The base SetUp has to run first because it provides the font and sprites that Build uses.
    // The empty size source is set before the fixed size so that 1080x1920 applies, on which the
    // expected coordinates depend.
    void SetUp() override {
        AtlasFixture::SetUp();
        engine::Canvas::SetScreenSizeSource({});
        engine::Canvas::SetScreenSize(1080, 1920);
        canvas = world.scene().CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
    }
    // Without a parent the element hangs directly under the current canvas, so that pointer must
    // be valid. Position and size are in canvas units, which equal pixels here.
    engine::RectTransform* Element(const char* name, glm::vec2 position, glm::vec2 size,
                                   engine::Transform* parent = nullptr) {
        engine::GameObject* go =
            world.scene().CreateGameObject(name, parent ? parent : canvas->transform());
        engine::RectTransform* rt = engine::RectTransform::Of(go);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }
    // Uses a fresh batcher each time, so only the frame carries over. The returned reference is to
    // that same member, and two results held at once show the same, latest content.
    const app::UiFrame& Build() {
        app::UiBatcher batcher(font, sprites);
        batcher.Build(world.scene(), frame);
        return frame;
    }
    // Returns the lowest and highest x; an empty stream gives an inverted range.
    static std::pair<float, float> XRange(const std::vector<app::QuadVertex>& v) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& q : v) {
            lo = std::min(lo, q.position.x);
            hi = std::max(hi, q.position.x);
        }
        return {lo, hi};
    }
};

TEST_F(UiBatcherTest, FilledImagesShowTheirFractionInScreenPixels) {
    auto* bar = Element("Bar", {0, 0}, {400, 50})->gameObject()->AddComponent<engine::Image>();
    bar->type = engine::Image::Type::Filled;
    bar->SetFillAmount(0.25f);
    const app::UiFrame& f = Build();
    // One quad of two triangles. The bar is 400 wide and centred on 540, so it starts at 340, and
    // a quarter fill ends it at 440.
    ASSERT_EQ(f.overlay.size(), 6u);
    const auto [lo, hi] = XRange(f.overlay);
    EXPECT_FLOAT_EQ(lo, 540.0f - 200.0f);  // the canvas centre is the screen centre
    EXPECT_FLOAT_EQ(hi, 540.0f - 200.0f + 100.0f);
    EXPECT_EQ(f.graphics, 1);
}

TEST_F(UiBatcherTest, CanvasGroupsFadeAndHideWhatIsBelowThem) {
    engine::RectTransform* panel = Element("Panel", {0, 0}, {500, 500});
    auto* group = panel->gameObject()->AddComponent<engine::CanvasGroup>();
    // The icon is a child of the panel, which is how the group on the panel comes to affect it.
    auto* image = Element("Icon", {0, 0}, {100, 100}, panel->transform())
                      ->gameObject()
                      ->AddComponent<engine::Image>();
    image->SetSprite(engine::SpriteRegistry::Default().Find("Coin"));
    image->SetColor({1, 1, 1, 0.8f});
    group->SetAlpha(0.5f);
    const app::UiFrame& f = Build();
    ASSERT_EQ(f.overlay.size(), 6u);
    for (const auto& v : f.overlay) {
        // The image's alpha is multiplied by the group's: 0.8 * 0.5 = 0.4.
        EXPECT_FLOAT_EQ(v.color.a, 0.4f);
        EXPECT_GE(v.uv.x, sprites->Region("Coin").uvMin.x);  // inside the coin's part of the atlas
        EXPECT_LE(v.uv.x, sprites->Region("Coin").uvMax.x);
    }
    // At zero the group's content is left out of the stream altogether, not written as invisible
    // vertices.
    group->SetAlpha(0.0f);
    EXPECT_TRUE(Build().overlay.empty());
}

TEST_F(UiBatcherTest, TextsLayOutInsideTheirRectWithInlineSprites) {
    auto* text = Element("Money", {0, 0}, {600, 100})->gameObject()->AddComponent<engine::Text>();
    text->SetText("<sprite=0> 250");
    text->alignment = engine::TextAnchor::MiddleCenter;
    const app::UiFrame& f = Build();
    // Four quads: the coin and three digits. The space draws none.
    ASSERT_EQ(f.overlay.size(), 4u * 6u);
    // params.x tells the two kinds of quad apart, 0 for a picture and 1 for a distance-field
    // glyph. Index 6 is the first vertex of the second quad.
    EXPECT_EQ(f.overlay[0].params.x, 0.0f);  // the coin
    EXPECT_EQ(f.overlay[6].params.x, 1.0f);  // digits
    const auto [lo, hi] = XRange(f.overlay);
    EXPECT_GT(lo, 540.0f - 300.0f);
    EXPECT_LT(hi, 540.0f + 300.0f);
    // The margin is loose because glyph borders and side spacing shift the visible middle a
    // little.
    EXPECT_NEAR((lo + hi) * 0.5f, 540.0f, 20.0f);
}

TEST_F(UiBatcherTest, AFittingTextShrinksIntoItsRectAndAFittingOneKeepsItsSize) {
    struct Case {
        const char* text;
        glm::vec2 rect;
        float minFontSize;
        bool inside;   // all of it within the rect afterwards
        bool shrunk;   // drawn smaller than its font size
    };
    const Case cases[] = {
        {"BEST", {400, 100}, 12.0f, true, false},            // fits as it is
        {"BEST SCORE EVER", {160, 60}, 12.0f, true, true},  // too wide and too tall wrapped
        {"WIDEWORDWIDEWORD", {200, 100}, 12.0f, true, true},  // one word wider than the rect
        {"WIDEWORDWIDEWORD", {40, 100}, 30.0f, false, true},  // the floor holds it at 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        world.scene().Clear();
        // The old pointer refers to an object of the cleared scene, so it is replaced before
        // Element uses it as the default parent.
        canvas = world.scene().CreateGameObject("Canvas")->AddComponent<engine::Canvas>();
        auto* text = Element("Label", {0, 0}, c.rect)->gameObject()->AddComponent<engine::Text>();
        text->SetText(c.text);
        text->SetFontSize(48.0f);
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->fitToRect = true;
        text->minFontSize = c.minFontSize;
        const app::UiFrame& f = Build();
        ASSERT_FALSE(f.overlay.empty());
        const auto [lo, hi] = XRange(f.overlay);
        float top = -1e9f, bottom = 1e9f;
        for (const auto& v : f.overlay) {
            top = std::max(top, v.position.y);
            bottom = std::min(bottom, v.position.y);
        }
        // Glyph quads carry a few pixels of distance-field margin beyond the letters.
        constexpr float kMargin = 4.0f;
        // The rect is centred on (540, 960): for the 160-wide case x must stay within 460 to 620,
        // give or take the margin.
        const bool inside = lo >= 540.0f - c.rect.x / 2 - kMargin &&
                            hi <= 540.0f + c.rect.x / 2 + kMargin &&
                            bottom >= 960.0f - c.rect.y / 2 - kMargin &&
                            top <= 960.0f + c.rect.y / 2 + kMargin;
        EXPECT_EQ(inside, c.inside) << lo << " " << hi << " " << bottom << " " << top;
        // A glyph quad's height tells the size it was drawn at.
        const float glyph = f.overlay[1].position.y - f.overlay[0].position.y;
        // The same label is built again without fitting to get the full-size glyph as a reference.
        // The fitted height was copied out beforehand, because this Build overwrites the frame.
        text->fitToRect = false;
        const app::UiFrame& plain = Build();
        const float plainGlyph = plain.overlay[1].position.y - plain.overlay[0].position.y;
        // The one per cent keeps rounding from counting as shrinking.
        EXPECT_EQ(std::abs(glyph) < std::abs(plainGlyph) * 0.99f, c.shrunk);
        // Only the case with the raised floor gets here: it must stop at 30 of 48, a ratio of
        // 0.625, although the word still overflows its rect.
        if (c.minFontSize > 12.0f) EXPECT_NEAR(std::abs(glyph) / std::abs(plainGlyph), 30.0f / 48.0f, 0.02f);
    }
}

TEST_F(UiBatcherTest, WorldSpaceCanvasesGoToTheWorldStream) {
    // This is a second canvas beside the fixture's, which stays empty, so the overlay stream must
    // hold nothing.
    auto* worldCanvas =
        world.scene().CreateGameObject("Gate label")->AddComponent<engine::Canvas>();
    worldCanvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
    engine::GameObject* go = world.scene().CreateGameObject("Back", worldCanvas->transform());
    engine::RectTransform::Of(go)->SetSizeDelta({2, 1});
    go->AddComponent<engine::Image>();
    const app::UiFrame& f = Build();
    EXPECT_TRUE(f.overlay.empty());
    // The single image gives one quad.
    EXPECT_EQ(f.world.size(), 6u);
}

}  // namespace
