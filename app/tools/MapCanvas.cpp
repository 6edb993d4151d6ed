/*
 * A software canvas: it paints shapes and text into an RGBA byte buffer and saves that as a PNG.
 * Rectangles, lines and discs become polygons for FillPolygon, while glyphs come as coverage
 * bitmaps from stb_truetype. Both paths end in Blend, which applies the clip and mixes colours, so
 * later drawing lies over earlier drawing. Text needs a successful LoadFont first; before that it
 * measures zero and draws nothing.
 */
#include "app/tools/MapCanvas.h"

#include "app/gl/Font.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace app {

// The stbtt_fontinfo keeps a pointer into the file's bytes, so the two live together and the bytes
// must not change after initialisation.
struct MapCanvas::FontData {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

MapCanvas::MapCanvas(int width, int height, Rgba background)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    // Widening before the multiplication keeps the byte count from overflowing int on large
    // images.
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
        pixels_[i + 3] = background.a;
    }
    ResetClip();
}

// Defaulted here, where FontData is a complete type and can be destroyed.
MapCanvas::~MapCanvas() = default;

Rgba MapCanvas::At(int x, int y) const {
    // Outside the image the answer is fully transparent; the clip plays no part in reading.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void MapCanvas::SetClip(int x0, int y0, int x1, int y1) {
    // The right and bottom limits are exclusive. They are clamped from the left and top already
    // stored, so a reversed box becomes an empty clip.
    clipX0_ = std::clamp(x0, 0, width_);
    clipY0_ = std::clamp(y0, 0, height_);
    clipX1_ = std::clamp(x1, clipX0_, width_);
    clipY1_ = std::clamp(y1, clipY0_, height_);
}

void MapCanvas::ResetClip() {
    SetClip(0, 0, width_, height_);
}

void MapCanvas::Blend(int x, int y, Rgba colour, float coverage) {
    if (x < clipX0_ || y < clipY0_ || x >= clipX1_ || y >= clipY1_) return;
    // Coverage and the colour's alpha multiply into one weight: alpha 200 at full coverage gives
    // about 0.78, which takes a channel from 74 towards 64 and stores 66.
    const float a = std::clamp(coverage, 0.0f, 1.0f) * colour.a / 255.0f;
    if (a <= 0.0f) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const auto mix = [a](std::uint8_t dst, std::uint8_t src) {
        return static_cast<std::uint8_t>(std::lround(dst + (src - dst) * a));
    };
    p[0] = mix(p[0], colour.r);
    p[1] = mix(p[1], colour.g);
    p[2] = mix(p[2], colour.b);
    p[3] = static_cast<std::uint8_t>(std::lround(p[3] + (255 - p[3]) * a));
}

// Fills by scanline with the even-odd rule: for each pixel row it collects where the edges cross
// the row's centre, sorts those points and paints between pairs. A non-finite corner drops the
// whole polygon, since it cannot be turned into a pixel row.
void MapCanvas::FillPolygon(const std::vector<glm::vec2>& points, Rgba colour) {
    if (points.size() < 3) return;
    float top = points[0].y, bottom = points[0].y;
    for (const glm::vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int y0 = std::max(clipY0_, static_cast<int>(std::floor(top)));
    const int y1 = std::min(clipY1_ - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<float> crossings;
    for (int y = y0; y <= y1; ++y) {
        const float cy = y + 0.5f;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const glm::vec2 a = points[i], b = points[(i + 1) % points.size()];
            // Counting one end of the edge as inclusive makes a corner exactly on the row count
            // consistently, so crossings come in pairs. It also skips horizontal edges, which
            // would divide by zero below.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            crossings.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        // Crossings at 2.5 and 5.5 paint pixels 2, 3 and 4. Because the right end is excluded,
        // polygons sharing an edge do not both paint a pixel on it, which would show with
        // translucent colours.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Pixels whose centre x + 0.5 lies in [from, to).
            const int from = std::max(clipX0_, static_cast<int>(std::ceil(crossings[i] - 0.5f)));
            const int to =
                std::min(clipX1_ - 1, static_cast<int>(std::ceil(crossings[i + 1] - 0.5f)) - 1);
            for (int x = from; x <= to; ++x) Blend(x, y, colour, 1.0f);
        }
    }
}

void MapCanvas::FillRect(glm::vec2 a, glm::vec2 b, Rgba colour) {
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    FillPolygon({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, colour);
}

void MapCanvas::StrokeRect(glm::vec2 a, glm::vec2 b, float width, Rgba colour) {
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    // Limited to half of each side, so opposite strips cannot overlap: a box 2 pixels high with a
    // width of 3 gets 1. An empty box draws nothing.
    const float w = std::min({width, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f});
    if (w <= 0.0f) return;
    FillRect(lo, {hi.x, lo.y + w}, colour);
    FillRect({lo.x, hi.y - w}, hi, colour);
    // The side strips run between the top and bottom ones, so a translucent corner is not blended
    // twice.
    FillRect({lo.x, lo.y + w}, {lo.x + w, hi.y - w}, colour);
    FillRect({hi.x - w, lo.y + w}, {hi.x, hi.y - w}, colour);
}

void MapCanvas::Line(glm::vec2 a, glm::vec2 b, float width, Rgba colour) {
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    // Too short a line has no usable direction and would divide by nearly zero; the negated test
    // also stops NaN.
    if (!(length > 1e-4f)) return;
    // Both ends are extended by half the width, which closes small gaps between joined segments. A
    // line from (0, 0) to (10, 0) of width 2 covers x -1 to 11 and y -1 to 1.
    const glm::vec2 along = d / length * (width * 0.5f);
    const glm::vec2 across(-along.y, along.x);
    FillPolygon({a - along + across, b + along + across, b + along - across, a - along - across},
                colour);
}

void MapCanvas::Disc(glm::vec2 centre, float radius, Rgba colour) {
    // With 24 sides and a radius of 3 the polygon stays within about 0.03 pixels of the circle.
    constexpr int kSides = 24;
    std::vector<glm::vec2> points;
    for (int i = 0; i < kSides; ++i) {
        const float t = 6.2831853f * i / kSides;
        points.push_back(centre + radius * glm::vec2(std::cos(t), std::sin(t)));
    }
    FillPolygon(points, colour);
}

bool MapCanvas::LoadFont(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the font " + path;
        return false;
    }
    // Loaded into a local first, so a failure leaves a font loaded earlier in place.
    auto data = std::make_unique<FontData>();
    data->bytes.assign(std::istreambuf_iterator<char>(in), {});
    const int offset = stbtt_GetFontOffsetForIndex(data->bytes.data(), 0);
    if (data->bytes.empty() || offset < 0 ||
        !stbtt_InitFont(&data->info, data->bytes.data(), offset)) {
        error = path + " is not a TrueType font";
        return false;
    }
    font_ = std::move(data);
    return true;
}

float MapCanvas::TextWidth(const std::string& text, float pixelHeight) const {
    if (!font_) return 0.0f;
    const float scale = stbtt_ScaleForPixelHeight(&font_->info, pixelHeight);
    float width = 0.0f;
    // The loop has no increment because NextCodePoint moves i on. Widths add up the plain advances
    // without kerning, just as DrawGlyphs moves its pen, so measured and drawn text agree.
    for (std::size_t i = 0; i < text.size();) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font_->info, static_cast<int>(NextCodePoint(text, i)), &advance,
                                   &bearing);
        width += advance * scale;
    }
    return width;
}

// Expects a loaded font; Text checks that before calling.
void MapCanvas::DrawGlyphs(const std::string& text, glm::vec2 origin, float pixelHeight,
                           Rgba colour) {
    const float scale = stbtt_ScaleForPixelHeight(&font_->info, pixelHeight);
    float pen = origin.x;
    std::vector<unsigned char> bitmap;
    for (std::size_t i = 0; i < text.size();) {
        const int cp = static_cast<int>(NextCodePoint(text, i));
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font_->info, cp, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The glyph is rasterised at the pen's fractional position, which keeps spacing even: a
        // pen at 12.25 gives a shift of 0.25 and a bitmap placed from pixel 12. Vertically the
        // baseline is rounded to a whole pixel.
        const float shift = pen - std::floor(pen);
        stbtt_GetCodepointBitmapBoxSubpixel(&font_->info, cp, scale, scale, shift, 0.0f, &x0, &y0,
                                            &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an advance but no bitmap, so the pen still moves on below.
        if (w > 0 && h > 0) {
            bitmap.assign(static_cast<std::size_t>(w) * h, 0);
            stbtt_MakeCodepointBitmapSubpixel(&font_->info, bitmap.data(), w, h, w, scale, scale,
                                              shift, 0.0f, cp);
            const int left = static_cast<int>(std::floor(pen)) + x0;
            const int top = static_cast<int>(std::lround(origin.y)) + y0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (const unsigned char c = bitmap[static_cast<std::size_t>(y) * w + x])
                        Blend(left + x, top + y, colour, c / 255.0f);
        }
        pen += advance * scale;
    }
}

void MapCanvas::Text(const std::string& text, glm::vec2 origin, float pixelHeight, Rgba colour,
                     Rgba outline) {
    if (!font_ || text.empty()) return;
    // The outline is the same text drawn at the eight neighbouring pixel offsets, with the fill on
    // top. A fully transparent outline colour skips those passes.
    if (outline.a > 0)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) DrawGlyphs(text, origin + glm::vec2(dx, dy), pixelHeight, outline);
    DrawGlyphs(text, origin, pixelHeight, colour);
}

bool MapCanvas::WritePng(const std::string& path, std::string& error) const {
    // Alpha is forced to opaque in a copy, so saving leaves the canvas itself unchanged.
    std::vector<std::uint8_t> opaque = pixels_;
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    if (!stbi_write_png(path.c_str(), width_, height_, 4, opaque.data(), width_ * 4)) {
        error = "cannot write the image to " + path;
        return false;
    }
    return true;
}

}  // namespace app
