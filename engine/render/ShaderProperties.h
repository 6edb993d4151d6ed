#pragma once
// A small bag of shader values keyed by property id, shared by materials and property blocks.
// Few properties per material, so flat vectors beat hash maps here.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <utility>
#include <vector>

namespace engine {

/// A texture bound to one texture property, with its tiling and offset in uv units.
struct TextureSlot {
    /// Texture name the renderer resolves ("" when the property has tiling but no texture).
    std::string texture;
    /// Uv multiplier (tiling).
    glm::vec2 scale{1.0f};
    /// Uv offset added after scaling.
    glm::vec2 offset{0.0f};
};

/// Float, vector (colours too) and texture values by property id.
class ShaderProperties {
public:
    /// Sets a float.
    void SetFloat(int id, float value);
    /// The float of the id, or nullptr.
    const float* FindFloat(int id) const;
    /// Sets a colour or vector.
    void SetVector(int id, const glm::vec4& value);
    /// The vector of the id, or nullptr.
    const glm::vec4* FindVector(int id) const;
    /// The texture slot of the id, created (no texture, unit tiling) when missing.
    TextureSlot& Texture(int id);
    /// The texture slot of the id, or nullptr.
    const TextureSlot* FindTexture(int id) const;
    /// True when the id holds any value.
    bool Has(int id) const { return FindFloat(id) || FindVector(id) || FindTexture(id); }
    /// True when no value is held.
    bool empty() const { return floats_.empty() && vectors_.empty() && textures_.empty(); }
    /// Drops every value.
    void Clear();

    /// Every float as (id, value), in the order first set.
    const std::vector<std::pair<int, float>>& floats() const { return floats_; }
    /// Every vector as (id, value), in the order first set.
    const std::vector<std::pair<int, glm::vec4>>& vectors() const { return vectors_; }
    /// Every texture slot as (id, slot), in the order first set.
    const std::vector<std::pair<int, TextureSlot>>& textures() const { return textures_; }

private:
    std::vector<std::pair<int, float>> floats_;
    std::vector<std::pair<int, glm::vec4>> vectors_;
    std::vector<std::pair<int, TextureSlot>> textures_;
};

}  // namespace engine
