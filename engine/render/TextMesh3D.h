#pragma once
// World-space text (health numbers on blocks, gate operations, floating money). The text's
// face points along the object's -Z, so it reads correctly from a camera looking along +Z;
// with billboard on it turns to face the camera instead. Markup is read as in UI texts
// (engine/ui/RichText.h), so a money text shows its inline coin instead of the tag.

#include "engine/core/TextAnchor.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RichText.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Horizontal alignment of the lines of a text.
enum class TextAlignment { Left, Center, Right };


/// Text drawn in the world.
class TextMesh3D : public Renderer {
public:
    /// Width of an average glyph relative to the font size, for layout estimates.
    static constexpr float kGlyphAspect = 0.6f;

    RendererKind kind() const override { return RendererKind::Text; }

    /// The text; '\n' starts a new line.
    const std::string& text() const { return text_; }
    /// Sets the text; the text it already has changes nothing.
    void SetText(std::string_view text);
    /// Colour (linear RGBA); colour tweens drive this.
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& color);
    /// The colour's alpha.
    float alpha() const { return color_.w; }
    void SetAlpha(float alpha);
    /// Height of one line, local units before the object's scale (default 1).
    float fontSize() const { return fontSize_; }
    /// Sets the line height; non-positive or non-finite values are logged and ignored.
    void SetFontSize(float size);
    /// Distance between line starts as a multiple of the font size (default 1).
    float lineSpacing = 1.0f;
    /// Horizontal alignment of the lines.
    TextAlignment alignment = TextAlignment::Center;
    /// The point of the text block placed at the object's origin.
    TextAnchor anchor = TextAnchor::MiddleCenter;
    /// Turns the text to face the camera when drawn (its own rotation is then ignored).
    bool billboard = false;
    /// Widest the block may be drawn, local units (0: no limit). A wider text is drawn
    /// smaller, all of it, instead of running past the board or panel it sits on.
    float maxWidth = 0.0f;
    /// Whether markup is interpreted (default on); off shows the text exactly as written.
    bool richText() const { return richText_; }
    void SetRichText(bool value);
    /// The text as styled runs: white, size fontSize() (the height of a line), parsed once per
    /// change. A single plain run when rich text is off.
    const std::vector<TextRun>& runs() const;

    /// Incremented when the text or its layout changes, so glyph meshes can be cached.
    std::uint32_t version() const { return version_; }
    /// Number of lines shown.
    int lineCount() const;
    /// Longest line shown, in characters (UTF-8 code points; markup left out, an inline sprite
    /// counts as kSpriteGlyphs).
    int longestLine() const;
    /// Width of an inline sprite in average glyphs, for layout estimates.
    static constexpr int kSpriteGlyphs = 2;
    /// Estimated local box of the text block from the character count and kGlyphAspect.
    Bounds localBounds() const override;

private:
    std::string text_;
    glm::vec4 color_{1.0f};
    float fontSize_ = 1.0f;
    bool richText_ = true;
    std::uint32_t version_ = 0;
    mutable std::vector<TextRun> runs_;
    mutable std::uint32_t runsVersion_ = ~0u;
};

}  // namespace engine
