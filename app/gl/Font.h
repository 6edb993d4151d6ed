#pragma once
// The game's font: signed-distance glyphs rasterised with stb_truetype into the shared atlas on
// first use, so one small set of glyphs draws crisp text at every size, on the UI and in the
// world alike.

#include "app/gl/TextureAtlas.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace app {

/// One glyph, in em units (multiply by the font size), y up from the baseline.
struct Glyph {
    /// Where the glyph's distance field sits in the atlas (invalid for blanks like the space).
    AtlasRegion region;
    /// Pen advance.
    float advance = 0.0f;
    /// Lower-left corner of the glyph's quad relative to the pen on the baseline.
    glm::vec2 offset{0.0f};
    /// Size of the quad.
    glm::vec2 size{0.0f};
};

/// A TrueType face whose glyphs live in a TextureAtlas as distance fields. The field's 0.5
/// level is the outline; it spans kSpread em on either side, enough for bold weights and
/// outlines drawn by the shader.
class Font {
public:
    /// Pixels per em the fields are rasterised at.
    static constexpr int kFieldEm = 48;
    /// Pixels of distance field around each glyph.
    static constexpr int kFieldPadding = 6;

    /// The first existing font of the usual places (DejaVuSans-Bold.ttf preferred, then
    /// DejaVuSans.ttf; $BLASTLANE_FONT overrides), or "" when none exists.
    static std::string FindDefaultFontPath();
    /// Loads a font file; nullptr with a one-line reason in `error` when it is missing or not
    /// a TrueType font.
    static std::unique_ptr<Font> Load(const std::string& path, TextureAtlas& atlas,
                                      std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph of a code point, rasterised into the atlas on first use. Code points the face
    /// lacks show its missing-glyph box.
    const Glyph& GetGlyph(char32_t codePoint);
    /// Kerning between two code points, em units (usually negative).
    float Kerning(char32_t left, char32_t right) const;
    /// Height above the baseline of the tallest glyphs, em units.
    float ascent() const { return ascent_; }
    /// Depth below the baseline, em units (negative).
    float descent() const { return descent_; }
    /// Distance between baselines of consecutive lines, em units.
    float lineHeight() const { return lineHeight_; }
    /// The file it was loaded from.
    const std::string& path() const { return path_; }

private:
    struct Face;
    Font(std::string path, TextureAtlas& atlas);

    std::string path_;
    TextureAtlas& atlas_;
    std::unique_ptr<Face> face_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    float ascent_ = 0.8f;
    float descent_ = -0.2f;
    float lineHeight_ = 1.2f;
};

/// Decodes the next UTF-8 code point of `text` at `i` and advances `i` (malformed bytes give
/// U+FFFD and advance by one).
char32_t NextCodePoint(const std::string& text, std::size_t& i);

}  // namespace app
