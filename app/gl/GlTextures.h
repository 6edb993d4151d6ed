#pragma once
// The textures materials can name, made procedurally (nothing is loaded from disk), plus the
// shared atlas texture of sprites and glyphs.
//
// Names: White, Checker, Stripes, Chevron (the default "_DoubleColorMap": red marks the first
// colour), Grid, Noise, Gradient. A sprite name (see SpriteSheet) also works and maps the
// texture onto that sprite's part of the atlas. Any other name draws white and is logged once.

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace app {

class SpriteSheet;
class TextureAtlas;

/// An RGBA8 image, rows from the top.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

/// The procedural image of a name, or an empty image for names it does not know.
TextureImage MakeProceduralTexture(const std::string& name);

/// GL textures by name.
class GlTextures {
public:
    GlTextures(TextureAtlas& atlas, const SpriteSheet& sprites);
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    /// Uploads the atlas rows that changed since the last call.
    void SyncAtlas();
    /// The atlas texture.
    std::uint32_t Atlas() const { return atlas_; }
    /// The texture of a name ("" gives `fallback`), and the tiling/offset to sample it with:
    /// `scaleOffset` comes in as the material's and leaves adjusted for atlas sprites.
    std::uint32_t Resolve(const std::string& name, const std::string& fallback,
                          glm::vec4& scaleOffset);

private:
    std::uint32_t Procedural(const std::string& name);

    TextureAtlas& atlasImage_;
    const SpriteSheet& sprites_;
    std::uint32_t atlas_ = 0;
    std::unordered_map<std::string, std::uint32_t> named_;
    std::unordered_set<std::string> warned_;
};

}  // namespace app
