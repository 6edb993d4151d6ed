/*
 * Packs rectangles left to right along horizontal shelves of a CPU-side image and opens a new
 * shelf below when a row is full. Space is never handed back, so the shelf cursor only moves right
 * and down. Pixel writes widen a single range of changed rows, which TakeDirtyRows hands over and
 * resets.
 */
#include "app/gl/TextureAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

TextureAtlas::TextureAtlas(int size)
    : size_(std::max(size, 16)), pixels_(static_cast<std::size_t>(size_) * size_, 0u) {
    // Starts with all rows marked changed, so the first upload covers the blank areas as well.
    dirtyBegin_ = 0;
    dirtyEnd_ = size_;
}

AtlasRegion TextureAtlas::Allocate(int width, int height) {
    constexpr int kGutter = 1;
    // With a gutter on both sides, the largest side that can ever fit is size_ - 2, for example 14
    // in a 16-pixel atlas.
    if (width <= 0 || height <= 0 || width + 2 * kGutter > size_ || height + 2 * kGutter > size_) {
        engine::Log::Error("TextureAtlas: cannot hold a {}x{} region in {}x{}", width, height,
                           size_, size_);
        return {};
    }
    // The right gutter must fit too: at size 16 and shelfX_ 1, a width of 14 ends exactly at 16
    // and stays, while 15 is rejected above.
    if (shelfX_ + width + kGutter > size_) {
        shelfY_ += shelfHeight_ + kGutter;
        shelfX_ = kGutter;
        shelfHeight_ = 0;
    }
    // This depends on the height asked for, so a lower region may still fit after a failure.
    if (shelfY_ + height + kGutter > size_) {
        if (!warnedFull_)
            engine::Log::Error(
                "TextureAtlas: {}x{} atlas is full; later sprites and glyphs are blank", size_,
                size_);
        warnedFull_ = true;
        return {};
    }
    AtlasRegion r;
    r.x = shelfX_;
    r.y = shelfY_;
    r.width = width;
    r.height = height;
    const float inv = 1.0f / static_cast<float>(size_);
    r.uvMin = {static_cast<float>(r.x) * inv, static_cast<float>(r.y) * inv};
    r.uvMax = {static_cast<float>(r.x + width) * inv, static_cast<float>(r.y + height) * inv};
    shelfX_ += width + kGutter;
    shelfHeight_ = std::max(shelfHeight_, height);
    return r;
}

glm::vec4 TextureAtlas::Read(int x, int y) const {
    const std::uint32_t p = pixels_[static_cast<std::size_t>(y) * size_ + x];
    return glm::vec4(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, (p >> 24) & 0xFF) / 255.0f;
}

void TextureAtlas::Write(int x, int y, const glm::vec4& c) {
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
    // Red goes in the lowest byte and alpha in the highest, so opaque red is 0xFF0000FF; Read
    // unpacks in the same order.
    pixels_[static_cast<std::size_t>(y) * size_ + x] =
        static_cast<std::uint32_t>(ToByte(c.r)) | (static_cast<std::uint32_t>(ToByte(c.g)) << 8) |
        (static_cast<std::uint32_t>(ToByte(c.b)) << 16) |
        (static_cast<std::uint32_t>(ToByte(c.a)) << 24);
    Touch(y, y + 1);
}

void TextureAtlas::Touch(int y0, int y1) {
    y0 = std::clamp(y0, 0, size_);
    y1 = std::clamp(y1, 0, size_);
    if (y1 <= y0) return;
    // An empty range is replaced, not merged: after TakeDirtyRows leaves 0..0, merging row 40
    // would give 0..41 instead of 40..41.
    if (dirtyEnd_ <= dirtyBegin_) {
        dirtyBegin_ = y0;
        dirtyEnd_ = y1;
        return;
    }
    dirtyBegin_ = std::min(dirtyBegin_, y0);
    dirtyEnd_ = std::max(dirtyEnd_, y1);
}

glm::ivec2 TextureAtlas::TakeDirtyRows() {
    const glm::ivec2 rows(dirtyBegin_, dirtyEnd_);
    dirtyBegin_ = dirtyEnd_ = 0;
    return rows;
}

}  // namespace app
