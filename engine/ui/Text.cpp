/*
 * Turns a source string into styled runs and a block size, both computed on demand and cached.
 * Setters that change something mark the runs dirty and report changed layout sizes; runs() then
 * parses on the next request and drops the old measurement. preferredSize() measures again when
 * that happened or when the shared measure function was replaced.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Text::MeasureFunction& Measure() {
    static Text::MeasureFunction fn;
    return fn;
}

// Bumped when the measure function changes, so cached sizes made with the old one expire.
unsigned& MeasureGeneration() {
    // Starts at 1 while each Text starts with generation 0, so the two cannot match before a first
    // measurement.
    static unsigned generation = 1;
    return generation;
}

// Counts UTF-8 characters in [from, to) by skipping continuation bytes, those of the form
// 10xxxxxx. The two bytes C3 A9 count as one character.
int CountCodePoints(const std::string& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from; i < to; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void Text::SetText(std::string_view value) {
    if (value == text_) return;
    text_.assign(value);  // into the kept storage: a counter changing each frame allocates nothing
    dirty_ = true;
    LayoutSizesChanged();
}

void Text::SetFontSize(float size) {
    if (!std::isfinite(size) || size < 0.0f) {
        Log::Error("Text '{}': ignored font size {}", gameObject()->name(), size);
        return;
    }
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = true;
    LayoutSizesChanged();
}

void Text::SetRichText(bool value) {
    if (value == richText_) return;
    richText_ = value;
    dirty_ = true;
    LayoutSizesChanged();
}

void Text::SetBold(bool value) {
    if (value == bold_) return;
    bold_ = value;
    dirty_ = true;
    LayoutSizesChanged();
}

const std::vector<TextRun>& Text::runs() const {
    if (!dirty_) return runs_;
    TextStyle base;
    // The colour is baked into the runs, which is why OnColorChanged also marks them dirty.
    base.color = color();
    base.size = fontSize_;
    base.bold = bold_;
    if (richText_) {
        RichText::Parse(text_, base, runs_);
    } else {
        runs_.clear();
        if (!text_.empty()) {
            TextRun run;
            run.text = text_;
            run.style = base;
            runs_.push_back(std::move(run));
        }
    }
    dirty_ = false;
    measuredValid_ = false;
    return runs_;
}

std::string Text::GetParsedText() const {
    std::string out;
    for (const TextRun& run : runs())
        if (run.kind == TextRun::Kind::Text) out += run.text;
    return out;
}

glm::vec2 Text::preferredSize() const {
    // This call must come first: a pending parse clears measuredValid_, and testing the flag
    // earlier would return the size of the old text.
    const std::vector<TextRun>& r = runs();
    if (measuredValid_ && measureGeneration_ == MeasureGeneration()) return measured_;
    measured_ = Measure() ? Measure()(r) : EstimateSize(r);
    measuredValid_ = true;
    measureGeneration_ = MeasureGeneration();
    return measured_;
}

void Text::SetMeasureFunction(MeasureFunction measure) {
    Measure() = std::move(measure);
    // Texts are not tracked here; each one notices the new number at its next preferredSize()
    // call.
    ++MeasureGeneration();
    Canvas::MarkAllLayoutsChanged();  // every measured size may differ now
}

// For one run "ab\nc" of size 10, the lines are 11 and 5.5 wide and 12 high each, giving 11 by 24.
// No runs give 0 by 0.
glm::vec2 Text::EstimateSize(const std::vector<TextRun>& runs) {
    float width = 0.0f, height = 0.0f, lineWidth = 0.0f, lineSize = 0.0f;
    auto endLine = [&] {
        width = std::max(width, lineWidth);
        height += 1.2f * lineSize;
        lineWidth = 0.0f;
        lineSize = 0.0f;
    };
    for (const TextRun& run : runs) {
        const float em = run.style.size;
        lineSize = std::max(lineSize, em);
        if (run.kind == TextRun::Kind::Sprite) {
            lineWidth += em;
            continue;
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t nl = run.text.find('\n', start);
            const std::size_t end = nl == std::string::npos ? run.text.size() : nl;
            lineWidth += 0.55f * em * static_cast<float>(CountCodePoints(run.text, start, end));
            if (nl == std::string::npos) break;
            endLine();
            lineSize = em;  // the next line starts in the same run
            start = nl + 1;
        }
    }
    // Closes the last line, which has no newline of its own. After a trailing newline lineSize is
    // still em, so that empty line adds its height too.
    if (lineSize > 0.0f) endLine();
    return {width, height};
}

LayoutSizes Text::GetLayoutSizes(int axis) const {
    return {0.0f, preferredSize()[axis], -1.0f};
}

}  // namespace engine
