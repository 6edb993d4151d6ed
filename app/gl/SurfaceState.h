#pragma once
// What a material (with a renderer's overrides) asks of the GPU, read once per draw: the
// shading model, blending, culling, depth test and the few shader values our shaders know.

#include "engine/render/Material.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <string>

namespace engine {
class MaterialPropertyBlock;
}

namespace app {

/// How a surface is lit.
enum class Shading {
    Lit,          ///< flat-shaded by the sun and the ambient light (the default "Standard")
    Unlit,        ///< its colour as is ("Unlit...", sprites, texts)
    DoubleColor,  ///< two colours mixed by the "_DoubleColorMap" texture (speed bands, belts)
};

/// The GPU-facing state of one draw.
struct SurfaceState {
    Shading shading = Shading::Lit;
    engine::BlendMode blend = engine::BlendMode::Opaque;
    bool doubleSided = false;
    engine::CompareFunction zTest = engine::CompareFunction::LessEqual;
    /// "_SecondColor" (DoubleColor's second colour), straight RGBA.
    glm::vec4 secondColor{1.0f};
    /// "_EmissionColor", added after lighting.
    glm::vec4 emission{0.0f};
    /// "_MainTex" texture name ("" for none) and its tiling (xy) and offset (zw).
    std::string mainTexture;
    glm::vec4 mainScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    /// "_DoubleColorMap" texture name and its tiling and offset.
    std::string doubleColorMap;
    glm::vec4 doubleScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    /// "_DissolveValue": 1 intact, 0 fully dissolved.
    float dissolve = 1.0f;

    /// Reads a material (nullptr: the default white lit material) with optional overrides.
    static SurfaceState From(const engine::Material* material,
                             const engine::MaterialPropertyBlock* block);
    /// The shading model a shader name asks for.
    static Shading ShadingOf(const std::string& shaderName);
};

/// The colour a mesh instance is drawn with: the block's "_Color" override, else the
/// material's colour (white without a material).
glm::vec4 InstanceColor(const engine::Material* material,
                        const engine::MaterialPropertyBlock* block);

/// A hash of everything in a material that must match for two draws to share one instanced
/// draw call: the shader, blending, culling, queue and every value except "_Color" (which
/// travels per instance). Materials copied per renderer just to change their colour still
/// batch together.
std::uint64_t BatchKeyOf(const engine::Material& material);
/// The same for a property block's overrides other than "_Color"; 0 when it has none.
std::uint64_t BatchKeyOf(const engine::MaterialPropertyBlock& block);

}  // namespace app
