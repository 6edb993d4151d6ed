/*
 * Turns the text into cached styled runs and estimates the block's size from them. Setters that
 * affect the runs raise version_, and runs() rebuilds its list only when the version it last built
 * for differs. Line count, longest line and bounds all work from those runs rather than from the
 * raw text.
 */
#include "engine/render/TextMesh3D.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TextMesh3D::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);  // into the kept storage: a text changing each hit allocates nothing
    ++version_;
}

// Colour is not part of the runs, so version_ stays the same and a fade causes no new parse.
void TextMesh3D::SetColor(const glm::vec4& color) {
    color_ = color;
}

void TextMesh3D::SetAlpha(float alpha) {
    color_.w = alpha;
}

void TextMesh3D::SetFontSize(float size) {
    if (!std::isfinite(size) || size <= 0.0f) {
        Log::Error("TextMesh3D on '{}': font size {} must be positive; ignored",
                   gameObject()->name(), size);
        return;
    }
    fontSize_ = size;
    ++version_;
}

void TextMesh3D::SetRichText(bool value) {
    if (value == richText_) return;
    richText_ = value;
    ++version_;
}

const std::vector<TextRun>& TextMesh3D::runs() const {
    // runsVersion_ starts at ~0u and version_ at 0, so the first call builds the list.
    if (runsVersion_ == version_) return runs_;
    runsVersion_ = version_;
    TextStyle base;
    base.size = fontSize_;
    if (richText_) {
        RichText::Parse(text_, base, runs_);
    } else {
        runs_.clear();
        if (!text_.empty()) runs_.push_back(TextRun{TextRun::Kind::Text, text_, -1, {}, base});
    }
    return runs_;
}

namespace {

/// Calls line(width) for every shown line, width in characters.
template <typename F>
void ForEachLine(const std::vector<TextRun>& runs, F&& line) {
    // No runs means no line at all. Otherwise the last line is reported after the loop, so "ab\n"
    // gives widths 2 and 0.
    if (runs.empty()) return;
    // Carried from run to run, since a style change in mid-line does not start a new line.
    int current = 0;
    for (const TextRun& run : runs) {
        if (run.kind == TextRun::Kind::Sprite) {
            current += TextMesh3D::kSpriteGlyphs;
            continue;
        }
        for (unsigned char c : run.text) {
            if (c == '\n') {
                line(current);
                current = 0;
            } else if ((c & 0xC0) != 0x80) {  // count code points, not UTF-8 continuation bytes
                ++current;
            }
        }
    }
    line(current);
}

}  // namespace

int TextMesh3D::lineCount() const {
    int lines = 0;
    ForEachLine(runs(), [&](int) { ++lines; });
    return lines;
}

int TextMesh3D::longestLine() const {
    int longest = 0;
    ForEachLine(runs(), [&](int width) { longest = std::max(longest, width); });
    return longest;
}

Bounds TextMesh3D::localBounds() const {
    const float width = static_cast<float>(longestLine()) * kGlyphAspect * fontSize_;
    const int lines = lineCount();
    // Three lines at size 2 with spacing 1.5 give 2 * (1 + 1.5 * 2) = 8.
    const float height =
        lines == 0 ? 0.0f : fontSize_ * (1.0f + lineSpacing * static_cast<float>(lines - 1));
    // Relies on anchors being numbered row by row, three to a row. Value 5 gives column 2, row 1:
    // the box ends at x = 0 and is centred on y = 0.
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    // Seen from the front (a camera looking along +Z) the lines run along +X.
    const float left = column == 0 ? 0.0f : column == 1 ? -width * 0.5f : -width;
    const float top = row == 0 ? 0.0f : row == 1 ? height * 0.5f : height;
    return Bounds::FromMinMax({left, top - height, 0.0f}, {left + width, top, 0.0f});
}

}  // namespace engine
