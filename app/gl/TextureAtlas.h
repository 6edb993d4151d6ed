#pragma once
// One RGBA image that holds every sprite, icon and glyph the renderer draws from, so the UI, the
// world texts, sprites and particles can share one texture and batch into few draw calls.
// Pure CPU: the renderer uploads the changed rows.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace app {

/// A packed rectangle of the atlas, pixels from the image's top-left.
struct AtlasRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// Texture coordinates of the region's corners (u right, v down the image).
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    /// True for a region that was packed (false: the atlas was full).
    bool valid() const { return width > 0 && height > 0; }
    /// Same place in the atlas.
    bool operator==(const AtlasRegion& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    /// Texture coordinate of a point given as fractions across the region (0..1, v down).
    glm::vec2 Uv(glm::vec2 f) const { return uvMin + (uvMax - uvMin) * f; }
};

/// A square RGBA8 image with a shelf packer. Regions keep a one-pixel transparent gutter so
/// filtering never bleeds one sprite into the next.
class TextureAtlas {
public:
    /// An empty (transparent) atlas of size × size pixels.
    explicit TextureAtlas(int size = 2048);

    /// Side length, pixels.
    int size() const { return size_; }
    /// Packs a width × height region; an invalid region (logged once) when the atlas is full.
    AtlasRegion Allocate(int width, int height);

    /// Pixel at (x, y) of the image, RGBA 0..255.
    std::uint32_t* Pixel(int x, int y) { return &pixels_[static_cast<std::size_t>(y) * size_ + x]; }
    /// Reads a pixel as RGBA 0..1.
    glm::vec4 Read(int x, int y) const;
    /// Writes a pixel as RGBA 0..1 (clamped) and marks its row changed.
    void Write(int x, int y, const glm::vec4& rgba);
    /// Marks rows [y0, y1) changed (after writing through Pixel).
    void Touch(int y0, int y1);

    /// The whole image, row by row from the top, 4 bytes per pixel.
    const std::uint32_t* data() const { return pixels_.data(); }
    /// True when rows changed since the last TakeDirtyRows.
    bool dirty() const { return dirtyEnd_ > dirtyBegin_; }
    /// Returns the changed rows as [begin, end) and forgets them.
    glm::ivec2 TakeDirtyRows();

private:
    int size_;
    std::vector<std::uint32_t> pixels_;
    int shelfX_ = 1;
    int shelfY_ = 1;
    int shelfHeight_ = 0;
    int dirtyBegin_ = 0;
    int dirtyEnd_ = 0;
    bool warnedFull_ = false;
};

}  // namespace app
