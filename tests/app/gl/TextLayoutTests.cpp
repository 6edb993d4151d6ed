/*
 * Checks the step that turns styled text runs into positioned quads, either glyphs from a
 * distance-field font or pictures from the sprite sheet. Markup is parsed into runs, laid out in a
 * box, and judged by the quads' corners, colours and count together with the returned block size.
 * Coordinates have y pointing up, so a later line has smaller y values. Corner 0 is the foot of a
 * quad's left edge, corner 1 its top, and corner 2 lies on the right.
 */
#include "app/gl/TextLayout.h"

#include "GlTestSupport.h"
#include "engine/ui/RichText.h"

#include <algorithm>

namespace {

using app::TextBox;
using app::TextLayout;
using app::TextQuad;

// Starts inverted so that the first corner replaces all four bounds; without quads it stays
// inverted.
struct Extent {
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

Extent Measure(const std::vector<TextQuad>& quads) {
    Extent e;
    for (const TextQuad& q : quads)
        for (const glm::vec2& c : q.corners) {
            e.minX = std::min(e.minX, c.x);
            e.maxX = std::max(e.maxX, c.x);
            e.minY = std::min(e.minY, c.y);
            e.maxY = std::max(e.maxY, c.y);
        }
    return e;
}

struct TextLayoutTest : apptest::AtlasFixture {
    std::vector<engine::TextRun> Runs(const std::string& markup, float size = 20.0f) {
        engine::TextStyle base;
        base.size = size;
        return engine::RichText::Parse(markup, base);
    }
    // Keeps only the quads. Tests that need the block size call Layout themselves, since it is the
    // return value.
    std::vector<TextQuad> Lay(const std::string& markup, TextBox box, float size = 20.0f) {
        std::vector<TextQuad> quads;
        TextLayout::Layout(*font, sprites, Runs(markup, size), box, quads);
        return quads;
    }
};

TEST_F(TextLayoutTest, OneDistanceFieldQuadPerVisibleCharacter) {
    const auto quads = Lay("Play now!", {});
    EXPECT_EQ(quads.size(), 8u);  // the space draws nothing
    for (const TextQuad& q : quads) {
        EXPECT_TRUE(q.distanceField);
        // A glyph with an empty UV range would still count as a quad but show nothing.
        EXPECT_LT(q.uvMin.x, q.uvMax.x);
    }
}

TEST_F(TextLayoutTest, WrapsAtWordsWithinTheWidth) {
    TextBox box;
    // The area's width does not wrap text by itself; the default wrapWidth leaves this on one
    // line, which gives the reference height.
    box.size = {1000.0f, 0.0f};
    std::vector<TextQuad> unwrapped;
    const glm::vec2 oneLine =
        TextLayout::Layout(*font, sprites, Runs("alpha beta gamma"), box, unwrapped);
    // Just enough for the first two words: the extra unit keeps rounding from pushing "beta" down,
    // while "gamma" no longer fits and makes a second line.
    box.wrapWidth = TextLayout::Measure(*font, Runs("alpha beta")).x + 1.0f;
    std::vector<TextQuad> quads;
    const glm::vec2 wrapped =
        TextLayout::Layout(*font, sprites, Runs("alpha beta gamma"), box, quads);
    EXPECT_NEAR(wrapped.y, 2.0f * oneLine.y, 0.01f);
    EXPECT_LE(wrapped.x, box.wrapWidth);
    // "gamma" (the last five quads) sits a line below "alpha".
    EXPECT_LT(quads.back().corners[0].y, quads.front().corners[0].y - oneLine.y * 0.5f);

    // A single word wider than the width is not broken.
    box.wrapWidth = 5.0f;
    std::vector<TextQuad> word;
    const glm::vec2 size = TextLayout::Layout(*font, sprites, Runs("unbreakable"), box, word);
    EXPECT_NEAR(size.y, oneLine.y, 0.01f);
}

TEST_F(TextLayoutTest, LineBreaksKeepEmptyLines) {
    const glm::vec2 one = TextLayout::Measure(*font, Runs("a"));
    // The two breaks enclose an empty line, which must still take a full line's height: 3 in
    // total, not 2.
    const glm::vec2 three = TextLayout::Measure(*font, Runs("a\n\nb"));
    EXPECT_NEAR(three.y, 3.0f * one.y, 0.01f);
    EXPECT_LT(TextLayout::Measure(*font, Runs("ab")).x, TextLayout::Measure(*font, Runs("abc")).x);
}

// Values 0, 1 and 2 mean left, centre and right horizontally, and top, middle and bottom
// vertically.
struct AlignCase {
    int horizontal, vertical;
};

class TextAlignment : public TextLayoutTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheBlockInsideTheArea) {
    const AlignCase c = GetParam();
    TextBox box;
    // The area spans x 100 to 500 and y 50 to 350, with its centre at (300, 200); the expected
    // values below are these edges and centres.
    box.origin = {100.0f, 50.0f};
    box.size = {400.0f, 300.0f};
    box.horizontal = c.horizontal;
    box.vertical = c.vertical;
    const Extent e = Measure(Lay("Level 12", box, 40.0f));
    // At size 40 this allows 12 units, little enough to tell the anchors apart because they lie at
    // least 150 units from each other.
    const float slack = 0.3f * 40.0f;  // glyph quads carry their distance-field border
    const float centreX = (e.minX + e.maxX) * 0.5f, centreY = (e.minY + e.maxY) * 0.5f;
    switch (c.horizontal) {
        case 0:
            EXPECT_NEAR(e.minX, 100.0f, slack);
            break;
        case 1:
            EXPECT_NEAR(centreX, 300.0f, slack);
            break;
        case 2:
            EXPECT_NEAR(e.maxX, 500.0f, slack);
            break;
    }
    switch (c.vertical) {
        // Top alignment is measured at maxY because y grows upwards: 50 + 300 = 350.
        case 0:
            EXPECT_NEAR(e.maxY, 350.0f, slack);
            break;
        case 1:
            EXPECT_NEAR(centreY, 200.0f, slack);
            break;
        case 2:
            EXPECT_NEAR(e.minY, 50.0f, slack);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(NineAnchors, TextAlignment,
                         testing::Values(AlignCase{0, 0}, AlignCase{1, 0}, AlignCase{2, 0},
                                         AlignCase{0, 1}, AlignCase{1, 1}, AlignCase{2, 1},
                                         AlignCase{0, 2}, AlignCase{1, 2}, AlignCase{2, 2}));

TEST_F(TextLayoutTest, InlineSpritesUseTheirPictureAndKeepTheirColours) {
    TextBox box;
    box.alphaLimit = 0.5f;
    const auto quads = Lay("<color=#ff0000><sprite=0> 1.8k</color>", box);
    ASSERT_EQ(quads.size(), 5u);  // coin, '1', '.', '8', 'k'
    const app::AtlasRegion* coin = sprites->InlineRegion(0);
    ASSERT_TRUE(coin);
    EXPECT_EQ(*coin, sprites->Region("Coin"));
    EXPECT_FALSE(quads[0].distanceField);
    EXPECT_EQ(quads[0].uvMin, coin->uvMin);
    // The red tag does not tint the picture, which stays white, but the alpha limit of 0.5 applies
    // to it as to the text.
    EXPECT_EQ(quads[0].color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    // The tag's opaque red is capped by the fading text's alpha.
    EXPECT_EQ(quads[1].color, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
    // The coin stands on the line beside the digits, as tall as a capital or more.
    EXPECT_LT(quads[0].corners[2].x, quads[1].corners[0].x + 5.0f);
    EXPECT_GT(quads[0].corners[1].y - quads[0].corners[0].y, 15.0f);
}

TEST_F(TextLayoutTest, UnderlineAndItalic) {
    const auto plain = Lay("ab", {});
    const auto underlined = Lay("<u>ab</u>", {});
    // The underline is a single extra quad for both letters, placed after them, which is why
    // back() finds it.
    ASSERT_EQ(underlined.size(), plain.size() + 1);
    const TextQuad& line = underlined.back();
    // A plain fill and not a glyph, so it must not be drawn through the distance field.
    EXPECT_FALSE(line.distanceField);
    EXPECT_LT(line.corners[0].y, Measure(plain).minY + 10.0f);
    const auto italic = Lay("<i>l</i>", {});
    ASSERT_EQ(italic.size(), 1u);
    EXPECT_GT(italic[0].corners[1].x, italic[0].corners[0].x);  // the top leans right
}

TEST_F(TextLayoutTest, EmptyTextMakesNothing) {
    std::vector<TextQuad> quads;
    // With no runs there is not even the height of one empty line: the size is zero in both
    // directions.
    EXPECT_EQ(TextLayout::Layout(*font, sprites, {}, {}, quads), glm::vec2(0.0f));
    EXPECT_TRUE(quads.empty());
}

}  // namespace
