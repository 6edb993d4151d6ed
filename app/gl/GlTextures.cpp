/*
 * Makes small images from formulas, uploads them as GL textures on first use, and keeps one more
 * texture in step with the CPU-side atlas. Resolve turns a material's texture name into a GL
 * texture: procedural names first, then atlas sprites, then white. For a sprite it also rewrites
 * the tiling and offset, so callers must use the adjusted value with the returned texture.
 * Everything here that touches GL, the destructor included, needs the context to be current.
 */
#include "app/gl/GlTextures.h"

#include "app/gl/SpriteSheet.h"
#include "app/gl/TextureAtlas.h"
#include "engine/core/Log.h"

#include "app/gl/GlHeaders.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Packs red into the lowest byte, so in little-endian memory the bytes lie in the R, G, B, A order
// that the GL upload reads. Opaque red becomes 0xFF0000FF.
std::uint32_t Rgba(float r, float g, float b, float a = 1.0f) {
    const auto byte = [](float v) {
        // Clamping first keeps an out-of-range channel from spilling into its neighbour's bits.
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

// Calls shade at texel centres, so for size 64 u runs from 0.5/64 to 63.5/64 and never hits 0 or
// 1.
TextureImage Fill(int size, const auto& shade) {
    TextureImage img{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.pixels[static_cast<std::size_t>(y) * size + x] =
                shade((x + 0.5f) / size, (y + 0.5f) / size);
    return img;
}

// Integer hash with a repeatable result from 0 to 1, so the noise image is the same on each run.
// Unsigned arithmetic makes the overflow well defined.
float Hash(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Leaves the new texture bound, and the caller owns the returned name.
std::uint32_t CreateTexture(const TextureImage& img, bool repeat, bool mipmaps) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels.data());
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The mipmap filter is set only when the levels are generated below; without them the texture
    // would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    return tex;
}

}  // namespace

TextureImage MakeProceduralTexture(const std::string& name) {
    if (name == "White") return Fill(4, [](float, float) { return Rgba(1, 1, 1); });
    if (name == "Checker")
        return Fill(64, [](float u, float v) {
            return ((u < 0.5f) != (v < 0.5f)) ? Rgba(1, 1, 1) : Rgba(0.86f, 0.88f, 0.9f);
        });
    if (name == "Stripes")
        return Fill(64, [](float u, float v) {
            // The period of 0.5 divides 1, so the diagonal stripes meet at the edges when the
            // texture repeats.
            return std::fmod(u + v, 0.5f) < 0.25f ? Rgba(1, 1, 1) : Rgba(0.82f, 0.84f, 0.88f);
        });
    if (name == "Chevron")
        return Fill(64, [](float u, float v) {
            // Arrow bands pointing along +v: red marks the first colour of two-colour shaders.
            const float band = std::fmod(v + std::abs(u - 0.5f) * 0.8f, 0.5f);
            return band < 0.22f ? Rgba(1, 1, 1) : Rgba(0, 0, 0);
        });
    if (name == "Grid")
        return Fill(64, [](float u, float v) {
            // Three texels at each border count as line, so repeated tiles show a joint six texels
            // wide.
            const bool line = u < 0.04f || u > 0.96f || v < 0.04f || v > 0.96f;
            return line ? Rgba(0.8f, 0.82f, 0.86f) : Rgba(1, 1, 1);
        });
    if (name == "Noise")
        return Fill(64, [](float u, float v) {
            // u * 64 is the texel index plus a half, and the cast cuts it back to the index.
            // Brightness stays between 0.85 and 1.
            const float n =
                0.85f + 0.15f * Hash(static_cast<int>(u * 64), static_cast<int>(v * 64));
            return Rgba(n, n, n);
        });
    if (name == "Gradient")
        return Fill(
            64, [](float, float v) { return Rgba(1 - v * 0.35f, 1 - v * 0.35f, 1 - v * 0.35f); });
    // An empty image is how callers learn that the name is unknown.
    return {};
}

GlTextures::GlTextures(TextureAtlas& atlas, const SpriteSheet& sprites)
    : atlasImage_(atlas), sprites_(sprites) {
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.size(), atlas.size(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The whole atlas has just been uploaded, so the pending rows are taken and dropped; otherwise
    // the first SyncAtlas would send them again.
    atlas.TakeDirtyRows();
}

GlTextures::~GlTextures() {
    glDeleteTextures(1, &atlas_);
    for (auto& [name, tex] : named_) glDeleteTextures(1, &tex);
}

void GlTextures::SyncAtlas() {
    if (!atlasImage_.dirty()) return;
    // The range is half open: rows (10, 14) upload four rows starting at row 10. Rows go up at
    // full width, so the source pointer only has to skip rows.x * size pixels.
    const glm::ivec2 rows = atlasImage_.TakeDirtyRows();
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.x, atlasImage_.size(), rows.y - rows.x, GL_RGBA,
                    GL_UNSIGNED_BYTE,
                    atlasImage_.data() + static_cast<std::size_t>(rows.x) * atlasImage_.size());
}

std::uint32_t GlTextures::Procedural(const std::string& name) {
    // Known names are built once and kept until destruction. Unknown ones return 0 and are not
    // stored.
    if (auto it = named_.find(name); it != named_.end()) return it->second;
    const TextureImage img = MakeProceduralTexture(name);
    if (img.pixels.empty()) return 0;
    // White is one flat colour, so mipmaps would add nothing.
    const std::uint32_t tex = CreateTexture(img, true, name != "White");
    named_.emplace(name, tex);
    return tex;
}

std::uint32_t GlTextures::Resolve(const std::string& requested, const std::string& fallback,
                                  glm::vec4& st) {
    const std::string& name = requested.empty() ? fallback : requested;
    // A procedural name wins over a sprite of the same name, and st stays as the material set it.
    if (const std::uint32_t tex = Procedural(name)) return tex;
    const AtlasRegion& region = sprites_.Region(name);
    // A region equal to White's is taken to mean that the sheet does not know the name.
    if (!(region == sprites_.White()) || name == "White") {
        // Sample the sprite's part of the atlas; v runs up the sprite and down the atlas.
        const glm::vec2 size(region.uvMax.x - region.uvMin.x, -(region.uvMax.y - region.uvMin.y));
        const glm::vec2 origin(region.uvMin.x, region.uvMax.y);
        // Chains the material's transform with the sprite's. With uvMin (0.25, 0.5), uvMax (0.5,
        // 0.75) and st (1, 1, 0, 0) the result is (0.25, -0.25, 0.25, 0.75): mesh v 0 reads 0.75,
        // the sprite's bottom, and v 1 reads 0.5, its top.
        st = glm::vec4(st.x * size.x, st.y * size.y, origin.x + st.z * size.x,
                       origin.y + st.w * size.y);
        return atlas_;
    }
    // insert reports true only for a new name, which limits the warning to once per name although
    // Resolve may run for each draw.
    if (warned_.insert(name).second)
        engine::Log::Warning("Textures: no texture named '{}'; drawing white", name);
    return Procedural("White");
}

}  // namespace app
