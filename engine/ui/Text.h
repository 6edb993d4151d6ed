#pragma once
// A UI text: a string with optional rich-text markup, a font size, a colour and an alignment.
// The parsed runs are cached until the text or its base style changes; the renderer lays the
// glyphs out from them with its font atlas.

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/core/TextAnchor.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Text drawn on a canvas.
class Text : public Graphic {
public:
    /// Measures runs (width and height of the block, canvas units) for layout.
    using MeasureFunction = std::function<glm::vec2(const std::vector<TextRun>&)>;

    Text() = default;

    /// Where the text block sits in the rect.
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Shrinks the text when it would run past its rect (wrapped at words as usual), so all
    /// of it shows; never grows it. Off by default.
    bool fitToRect = false;
    /// Smallest font size that fitting shrinks to, canvas units.
    float minFontSize = 12.0f;

    /// The source text, markup included.
    const std::string& text() const { return text_; }
    /// Sets the source text; the text it already has changes nothing.
    void SetText(std::string_view value);
    /// Font size, canvas units; negative or non-finite values are logged and ignored.
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    /// Whether markup is interpreted (off: the text is shown exactly as written).
    bool richText() const { return richText_; }
    void SetRichText(bool value);
    /// Bold for the whole text.
    bool bold() const { return bold_; }
    void SetBold(bool value);

    /// The text as styled runs (a single run when rich text is off).
    const std::vector<TextRun>& runs() const;
    /// The visible characters without markup and without sprites.
    std::string GetParsedText() const;
    /// Size of the text block by the installed measure function, canvas units.
    glm::vec2 preferredSize() const;

    /// Installs the app's font metrics; an empty function restores EstimateSize.
    static void SetMeasureFunction(MeasureFunction measure);
    /// Font-free estimate: 0.55 em per character, 1 em per sprite, lines 1.2 em of their
    /// largest size. Good enough for headless layout.
    static glm::vec2 EstimateSize(const std::vector<TextRun>& runs);

    /// Preferred size: the measured text block.
    LayoutSizes GetLayoutSizes(int axis) const override;

protected:
    void OnColorChanged() override { dirty_ = true; }

private:
    std::string text_;
    float fontSize_ = 36.0f;
    bool richText_ = true;
    bool bold_ = false;
    mutable std::vector<TextRun> runs_;
    mutable bool dirty_ = true;
    mutable glm::vec2 measured_{0.0f};
    mutable bool measuredValid_ = false;
    mutable unsigned measureGeneration_ = 0;
};

}  // namespace engine
