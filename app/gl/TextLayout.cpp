/*
 * Turns styled text runs into positioned quads in three passes. Collect flattens the runs into
 * items with their advances, BreakLines groups the items into index ranges, and Layout measures
 * all lines before placing any, because alignment depends on the size of the whole block. The y
 * axis points up, so lines are placed from the top downwards. Items borrow pointers to the runs'
 * styles, the font's glyphs and the sheet's regions, so these must stay put until the layout is
 * done.
 */
#include "app/gl/TextLayout.h"

#include "app/gl/Font.h"
#include "app/gl/SpriteSheet.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Sideways shift per unit of height above the baseline: a point 10 units up moves 2 units right,
// one below the baseline moves left.
constexpr float kItalicShear = 0.2f;
constexpr float kSpriteHeight = 1.05f;   // em
constexpr float kSpriteSpacing = 0.08f;  // em after an inline sprite

// One unit of layout. Newline items carry just a style and a size; their advance stays 0. A sprite
// whose region is null still takes up room but draws nothing.
struct Item {
    enum class Kind { Glyph, Space, Sprite, Newline } kind = Kind::Glyph;
    char32_t codePoint = 0;
    const Glyph* glyph = nullptr;
    const AtlasRegion* sprite = nullptr;
    const engine::TextStyle* style = nullptr;
    float size = 0.0f;     // units per em
    float advance = 0.0f;  // units, kerning with the previous item included
};

struct Line {
    int begin = 0;  // item range [begin, end)
    int end = 0;
    float width = 0.0f;
    float size = 0.0f;  // largest em size on the line
};

// Kerning looks at the previous character even when it belongs to an earlier run, so a style
// change inside a word does not alter the pairing; sprites and newlines reset it.
void Collect(Font& font, const SpriteSheet* sprites, const std::vector<engine::TextRun>& runs,
             float unitsPerSize, std::vector<Item>& items) {
    char32_t previous = 0;
    for (const engine::TextRun& run : runs) {
        const float size = run.style.size * unitsPerSize;
        if (run.kind == engine::TextRun::Kind::Sprite) {
            const AtlasRegion* region = nullptr;
            if (sprites)
                region = run.spriteIndex >= 0 ? sprites->InlineRegion(run.spriteIndex)
                                              : &sprites->Region(run.spriteName);
            Item item;
            item.kind = Item::Kind::Sprite;
            item.sprite = region;
            item.style = &run.style;
            item.size = size;
            // Without a usable region the sprite is given the room of a square one: at size 20 it
            // advances 20 * (1.05 + 0.08) = 22.6 units.
            const float aspect = region && region->height > 0
                                     ? static_cast<float>(region->width) / region->height
                                     : 1.0f;
            item.advance = size * (kSpriteHeight * aspect + kSpriteSpacing);
            items.push_back(item);
            previous = 0;
            continue;
        }
        for (std::size_t i = 0; i < run.text.size();) {
            // NextCodePoint moves i forward itself, which is why the loop header has no increment.
            char32_t cp = NextCodePoint(run.text, i);
            // Dropping carriage returns makes "\r\n" count as a single line break.
            if (cp == '\r') continue;
            Item item;
            item.style = &run.style;
            item.size = size;
            if (cp == '\n') {
                item.kind = Item::Kind::Newline;
                items.push_back(item);
                previous = 0;
                continue;
            }
            // A tab becomes four space items, so lines can break at it and it is trimmed at a
            // line's end like other spaces.
            const int repeat = cp == '\t' ? 4 : 1;
            if (cp == '\t') cp = ' ';
            item.kind = cp == ' ' ? Item::Kind::Space : Item::Kind::Glyph;
            item.codePoint = cp;
            item.glyph = &font.GetGlyph(cp);
            item.advance =
                (item.glyph->advance + (previous ? font.Kerning(previous, cp) : 0.0f)) * size;
            for (int r = 0; r < repeat; ++r) items.push_back(item);
            previous = cp;
        }
    }
}

float Width(const std::vector<Item>& items, int begin, int end) {
    // Trailing spaces do not count: "Play " centres like "Play".
    while (end > begin && items[end - 1].kind == Item::Kind::Space) --end;
    float w = 0.0f;
    for (int i = begin; i < end; ++i) w += items[i].advance;
    return w;
}

// Greedy wrapping; a wrap of 0 or less breaks at newlines alone. With every advance 10 and a wrap
// of 50, "aa bb cc" reaches 60 after the second space, so the first c triggers a break there,
// giving "aa bb" (width 50) and "cc". The space broken at belongs to neither line.
void BreakLines(const std::vector<Item>& items, float wrap, float fallbackSize,
                std::vector<Line>& lines) {
    Line line;
    float x = 0.0f;
    int lastSpace = -1;  // index of the last space on the current line
    auto finish = [&](int end) {
        line.end = end;
        line.width = Width(items, line.begin, line.end);
        // Applies when a line has no items to take a size from, such as the empty last line after
        // a trailing newline, which would otherwise have no height.
        if (line.size <= 0.0f) line.size = fallbackSize;
        lines.push_back(line);
    };
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const Item& it = items[i];
        line.size = std::max(line.size, it.size);
        if (it.kind == Item::Kind::Newline) {
            finish(i);
            line = Line{i + 1, i + 1};
            x = 0.0f;
            lastSpace = -1;
            continue;
        }
        // Spaces may run past the limit, since Width trims them at the line's end. The lastSpace
        // test leaves a word without an earlier break point whole, even if it is too wide, and
        // keeps a leading space from producing an empty line.
        if (wrap > 0.0f && it.kind != Item::Kind::Space && x + it.advance > wrap &&
            lastSpace > line.begin) {
            // Break at the last space: the words after it start the next line.
            finish(lastSpace);
            line = Line{lastSpace + 1, lastSpace + 1};
            x = 0.0f;
            // Items between the break and i have already been passed, so their widths and sizes
            // are counted again for the new line. None of them is a space, hence lastSpace can be
            // reset.
            for (int k = line.begin; k < i; ++k) {
                x += items[k].advance;
                line.size = std::max(line.size, items[k].size);
            }
            line.size = std::max(line.size, it.size);
            lastSpace = -1;
        }
        if (it.kind == Item::Kind::Space) lastSpace = i;
        x += it.advance;
    }
    // Closes the last line, so there is at least one line even when there are no items.
    finish(static_cast<int>(items.size()));
}

// Corners run bottom left, top left, top right, bottom right. The shear pivots on the baseline, so
// slanted glyphs keep their footing there.
TextQuad Quad(glm::vec2 lo, glm::vec2 hi, float baseline, bool italic, const glm::vec4& color) {
    TextQuad q;
    q.corners[0] = {lo.x, lo.y};
    q.corners[1] = {lo.x, hi.y};
    q.corners[2] = {hi.x, hi.y};
    q.corners[3] = {hi.x, lo.y};
    if (italic)
        for (glm::vec2& c : q.corners) c.x += (c.y - baseline) * kItalicShear;
    q.color = color;
    return q;
}

}  // namespace

// Appends to out without clearing it and returns the size of the text block, not of the box: the
// widest line without its trailing spaces, and the sum of the line heights.
glm::vec2 TextLayout::Layout(Font& font, const SpriteSheet* sprites,
                             const std::vector<engine::TextRun>& runs, const TextBox& box,
                             std::vector<TextQuad>& out) {
    std::vector<Item> items;
    Collect(font, sprites, runs, box.unitsPerSize, items);
    // The constant only avoids calling back() on an empty list; without runs the returned size is
    // zero anyway.
    const float fallbackSize = (runs.empty() ? 36.0f : runs.back().style.size) * box.unitsPerSize;
    std::vector<Line> lines;
    BreakLines(items, box.wrapWidth, fallbackSize, lines);

    const float spacing = box.lineSpacing > 0.0f ? box.lineSpacing : 1.0f;
    float blockWidth = 0.0f, blockHeight = 0.0f;
    for (const Line& l : lines) {
        blockWidth = std::max(blockWidth, l.width);
        blockHeight += font.lineHeight() * l.size * spacing;
    }
    // BreakLines has produced one line of fallback height even here, so without this check empty
    // text would report a height.
    if (items.empty()) return {0.0f, 0.0f};

    // The values 0, 1 and 2 act as multipliers of half the free space: left, centre, right, and
    // top, middle, bottom.
    const int h = std::clamp(box.horizontal, 0, 2), v = std::clamp(box.vertical, 0, 2);
    // A negative line alignment follows the horizontal one.
    const int align = box.lineAlignment < 0 ? h : std::clamp(box.lineAlignment, 0, 2);
    float areaX = box.origin.x, areaWidth = box.size.x;
    // Without a box width the block itself is the area, placed around the origin: centred text 80
    // wide starts 40 to the left of it. Line alignment then matters only between lines of
    // different widths.
    if (areaWidth <= 0.0f) {
        areaWidth = blockWidth;
        areaX = box.origin.x - blockWidth * 0.5f * static_cast<float>(h);
    }
    // With a box height, the origin is the lower edge: a block of 40 centred in 100 has its top at
    // 100 - 30 = 70 above it. Without one, the block hangs below the origin, straddles it or
    // stands on it.
    const float top =
        box.size.y > 0.0f
            ? box.origin.y + box.size.y - (box.size.y - blockHeight) * 0.5f * static_cast<float>(v)
            : box.origin.y + blockHeight * 0.5f * static_cast<float>(v);

    const AtlasRegion* white = sprites ? &sprites->White() : nullptr;
    float lineTop = top;
    for (const Line& line : lines) {
        const float lineHeight = font.lineHeight() * line.size * spacing;
        const float glyphHeight = (font.ascent() - font.descent()) * line.size;
        // Splits the extra line height equally above and below the glyphs. For instance, line
        // height 12, glyph height 10 and a scaled ascent of 8 put the baseline 1 + 8 = 9 below the
        // line's top.
        const float baseline =
            lineTop - (lineHeight - glyphHeight) * 0.5f - font.ascent() * line.size;
        float x = areaX + (areaWidth - line.width) * 0.5f * static_cast<float>(align);
        float underlineStart = 0.0f;
        const Item* underlined = nullptr;
        // Ends the open underline at endX, if there is one. The bar takes thickness, offset and
        // colour from the item that started it, so it stays even across size or colour changes.
        // Without a sprite sheet there is no white region to fill it with, and nothing is drawn.
        auto closeUnderline = [&](float endX) {
            if (!underlined || !white) return;
            const float s = underlined->size;
            TextQuad q = Quad({underlineStart, baseline - 0.13f * s}, {endX, baseline - 0.07f * s},
                              baseline, false, underlined->style->color);
            // Every corner samples the same point of the white region, so the quad comes out in
            // one solid colour.
            q.uvMin = white->Uv({0.5f, 0.5f});
            q.uvMax = q.uvMin;
            q.distanceField = false;
            q.color.a = std::min(q.color.a, box.alphaLimit);
            out.push_back(q);
            underlined = nullptr;
        };
        for (int i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            // A space cannot start an underline, but one inside underlined text is covered because
            // the bar stays open.
            if (it.style->underline && !underlined && it.kind != Item::Kind::Space) {
                underlined = &it;
                underlineStart = x;
            } else if (!it.style->underline && underlined) {
                closeUnderline(x);
            }
            glm::vec4 color = it.style->color;
            // The limit caps alpha instead of scaling it: with a limit of 0.8, an alpha of 0.5
            // stays 0.5 and 1.0 becomes 0.8.
            color.a = std::min(color.a, box.alphaLimit);
            if (it.kind == Item::Kind::Glyph && it.glyph->region.valid()) {
                const glm::vec2 lo(x + it.glyph->offset.x * it.size,
                                   baseline + it.glyph->offset.y * it.size);
                TextQuad q =
                    Quad(lo, lo + it.glyph->size * it.size, baseline, it.style->italic, color);
                q.uvMin = it.glyph->region.uvMin;
                q.uvMax = it.glyph->region.uvMax;
                q.bold = it.style->bold;
                out.push_back(q);
            } else if (it.kind == Item::Kind::Sprite && it.sprite && it.sprite->valid()) {
                const float height = kSpriteHeight * it.size;
                const float width = height * static_cast<float>(it.sprite->width) /
                                    static_cast<float>(it.sprite->height);
                // Lowers the sprite's bottom edge below the baseline by three quarters of the
                // descent, so that it sits with the text instead of standing on the baseline.
                const glm::vec2 lo(x, baseline + font.descent() * it.size * 0.75f);
                // Sprites keep their own colours: only the alpha of the text applies.
                TextQuad q = Quad(lo, lo + glm::vec2(width, height), baseline, false,
                                  {1.0f, 1.0f, 1.0f, color.a});
                q.uvMin = it.sprite->uvMin;
                q.uvMax = it.sprite->uvMax;
                q.distanceField = false;
                out.push_back(q);
            }
            x += it.advance;
        }
        // An underline still open ends with its line; the next line starts its own.
        closeUnderline(x);
        lineTop -= lineHeight;
    }
    return {blockWidth, blockHeight};
}

// Runs the full layout with a default box and discards the quads. No sheet is passed, so each
// inline sprite is measured as a square.
glm::vec2 TextLayout::Measure(Font& font, const std::vector<engine::TextRun>& runs) {
    std::vector<TextQuad> scratch;
    TextBox box;
    return Layout(font, nullptr, runs, box, scratch);
}

}  // namespace app
