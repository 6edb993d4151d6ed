#pragma once
// Lays styled text runs out as glyph and sprite quads: line breaks, word wrap, alignment,
// kerning, inline sprites, underline and italic. Shared by UI texts and world texts.

#include "engine/ui/RichText.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace app {

class Font;
class SpriteSheet;

/// One textured quad of laid-out text, in the caller's units (canvas units or world units),
/// y up. Corners run bottom-left, top-left, top-right, bottom-right.
struct TextQuad {
    glm::vec2 corners[4];
    glm::vec2 uvMin{0.0f};      ///< atlas uv of the top-left texel
    glm::vec2 uvMax{0.0f};      ///< atlas uv of the bottom-right texel
    glm::vec4 color{1.0f};      ///< straight RGBA 0..1
    bool distanceField = true;  ///< glyph (distance field) or picture (sprite, underline)
    bool bold = false;          ///< drawn heavier
};

/// Where and how a block of text is placed.
struct TextBox {
    /// Lower-left corner and size of the area, caller's units. A zero width (or height) places
    /// the block by its anchor at x (or y) instead of inside an area.
    glm::vec2 origin{0.0f};
    glm::vec2 size{0.0f};
    /// Horizontal placement: 0 left, 1 centre, 2 right (of the area, or the block's anchor).
    int horizontal = 0;
    /// Vertical placement: 0 top, 1 middle, 2 bottom.
    int vertical = 0;
    /// Alignment of the lines within the block: 0 left, 1 centre, 2 right; -1 follows horizontal.
    int lineAlignment = -1;
    /// Lines wrap at words when wider than this; 0 or less never wraps.
    float wrapWidth = 0.0f;
    /// Multiplier of the font's line height.
    float lineSpacing = 1.0f;
    /// Units per em of size 1: font sizes are multiplied by this (world texts give the size of
    /// a line, UI texts the em).
    float unitsPerSize = 1.0f;
    /// Multiplies the alpha of every quad (canvas-group fades, text fades).
    float alphaLimit = 1.0f;
};

/// Stateless layout over a font and a sprite sheet.
class TextLayout {
public:
    /// Lays out runs into quads appended to `out`. Returns the size of the block.
    static glm::vec2 Layout(Font& font, const SpriteSheet* sprites,
                            const std::vector<engine::TextRun>& runs, const TextBox& box,
                            std::vector<TextQuad>& out);
    /// The size of the block the runs make without wrapping (for layout groups), units of the
    /// runs' font sizes.
    static glm::vec2 Measure(Font& font, const std::vector<engine::TextRun>& runs);
};

}  // namespace app
