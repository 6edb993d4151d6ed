#pragma once
// A small software rasteriser for plans and charts: an RGBA image with filled polygons, boxes,
// thick lines, discs and anti-aliased text in the game's font (stb_truetype), written as PNG
// (stb_image_write). Pixel coordinates: origin at the top-left corner, y down.

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace app {

/// An 8-bit colour with alpha.
struct Rgba {
    /// Channels, 0..255 (a = 255 is opaque).
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    /// Exact comparison of all four channels.
    bool operator==(const Rgba&) const = default;
};

/// An RGBA image to draw on.
class MapCanvas {
public:
    /// An image of width × height pixels filled with the background.
    MapCanvas(int width, int height, Rgba background);
    ~MapCanvas();
    MapCanvas(const MapCanvas&) = delete;
    MapCanvas& operator=(const MapCanvas&) = delete;

    /// Size, pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    /// The pixel at (x, y); transparent black outside the image.
    Rgba At(int x, int y) const;
    /// Rows top-down, 4 bytes a pixel.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    /// Limits drawing to the pixels x0 <= x < x1, y0 <= y < y1 (clamped to the image).
    void SetClip(int x0, int y0, int x1, int y1);
    /// Draws on the whole image again.
    void ResetClip();

    /// Fills the pixels whose centres lie inside the polygon (even-odd rule), blending by alpha.
    void FillPolygon(const std::vector<glm::vec2>& points, Rgba colour);
    /// Fills the box between two corners.
    void FillRect(glm::vec2 a, glm::vec2 b, Rgba colour);
    /// Outlines the box between two corners with lines `width` pixels wide, inside the box.
    void StrokeRect(glm::vec2 a, glm::vec2 b, float width, Rgba colour);
    /// A line `width` pixels wide with square ends.
    void Line(glm::vec2 a, glm::vec2 b, float width, Rgba colour);
    /// A filled disc.
    void Disc(glm::vec2 centre, float radius, Rgba colour);

    /// Loads the TrueType font text is drawn with; false with a one-line reason.
    bool LoadFont(const std::string& path, std::string& error);
    /// Width of a UTF-8 text at a pixel height (0 without a font).
    float TextWidth(const std::string& text, float pixelHeight) const;
    /// Draws a UTF-8 text with its baseline starting at `origin`; with an outline colour of
    /// alpha above 0 the glyphs get a one-pixel outline first. Nothing without a font.
    void Text(const std::string& text, glm::vec2 origin, float pixelHeight, Rgba colour,
              Rgba outline = {0, 0, 0, 0});

    /// Writes the image as an opaque PNG; false with a one-line reason.
    bool WritePng(const std::string& path, std::string& error) const;

private:
    struct FontData;
    void Blend(int x, int y, Rgba colour, float coverage);
    void DrawGlyphs(const std::string& text, glm::vec2 origin, float pixelHeight, Rgba colour);

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;
    std::unique_ptr<FontData> font_;
};

}  // namespace app
