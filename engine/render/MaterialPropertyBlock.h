#pragma once
// Per-renderer overrides of material values (a panel veil's colour and dissolve amount) that do
// not copy the shared material. A renderer keeps a copy of the block it was given.

#include "engine/render/ShaderProperties.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Overrides of floats, colours and textures by property id, applied over a renderer's materials.
class MaterialPropertyBlock {
public:
    /// Sets a float override.
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value);
    /// Sets a colour override (linear RGBA).
    void SetColor(int id, const glm::vec4& color);
    void SetColor(std::string_view name, const glm::vec4& color);
    /// Sets a vector override (same storage as colours).
    void SetVector(int id, const glm::vec4& v) { SetColor(id, v); }
    /// Overrides the texture of a texture property.
    void SetTexture(int id, std::string texture);
    /// Overrides tiling (xy) and offset (zw) of a texture property, uv units.
    void SetTextureScaleOffset(int id, const glm::vec4& scaleOffset);

    /// The float override, or 0 when none.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    /// The colour override, or transparent black when none.
    glm::vec4 GetColor(int id) const;
    glm::vec4 GetColor(std::string_view name) const;
    /// True when the block overrides the id.
    bool HasProperty(int id) const { return values_.Has(id); }
    /// True when the block overrides nothing.
    bool isEmpty() const { return values_.empty(); }
    /// Drops every override.
    void Clear();

    /// Every override, for the renderer's upload.
    const ShaderProperties& properties() const { return values_; }
    /// Incremented by every change.
    std::uint32_t version() const { return version_; }

private:
    ShaderProperties values_;
    std::uint32_t version_ = 0;
};

}  // namespace engine
