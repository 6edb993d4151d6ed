#pragma once
// World-space text (health numbers on blocks, gate operations, floating money). The text's
// face points along the object's -Z, so it reads correctly from a camera looking along +Z;
// with billboard on it turns to face the camera instead.

#include "engine/core/TextAnchor.h"
#include "engine/render/Renderer.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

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
    void SetText(std::string text);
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

    /// Incremented when the text or its layout changes, so glyph meshes can be cached.
    std::uint32_t version() const { return version_; }
    /// Number of lines.
    int lineCount() const;
    /// Longest line, in characters (UTF-8 code points).
    int longestLine() const;
    /// Estimated local box of the text block from the character count and kGlyphAspect.
    Bounds localBounds() const override;

private:
    std::string text_;
    glm::vec4 color_{1.0f};
    float fontSize_ = 1.0f;
    std::uint32_t version_ = 0;
};

}  // namespace engine
