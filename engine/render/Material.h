#pragma once
// Surface description a renderer draws with: a shader name, colours, floats and textures by
// property id, and how it blends. Materials are shared assets: many renderers may point at one,
// so a renderer that wants its own values takes a copy (Renderer::material()) or a property block.

#include "engine/render/ShaderProperties.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material;
/// Materials are shared between renderers and templates; the last holder frees it.
using MaterialPtr = std::shared_ptr<Material>;

/// Standard render queue values; lower draws first.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
/// Queues from here on are drawn back to front after all opaque geometry.
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

/// How a material's colour combines with what is already drawn.
enum class BlendMode {
    Opaque,       ///< writes depth, no blending
    Transparent,  ///< alpha blending, drawn back to front, no depth write
    Additive,     ///< adds its colour (glows, sparks), drawn back to front
};

/// Depth test of the "_ZTestMode" float; the numbers are the ones tuning assets store.
enum class CompareFunction {
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,  ///< the default
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,  ///< draws over everything (the faucet pipe seen through the board)
};

/// A shared surface description.
class Material {
public:
    /// A material with the given name and shader, colour white, opaque.
    explicit Material(std::string name = "Material", std::string shader = "Standard");
    /// Copies every value of source under a new id ("<name> (Instance)").
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    /// Makes a shared material with a colour.
    static MaterialPtr Create(std::string name, const glm::vec4& color = glm::vec4(1.0f),
                              std::string shader = "Standard");
    /// Makes a shared copy of source (a runtime instance the caller may change freely).
    static MaterialPtr CreateCopy(const Material& source);

    /// Unique id for the run (never reused), for renderer caches.
    std::uint32_t id() const { return id_; }
    /// Incremented by every change, so a renderer can skip unchanged uploads.
    std::uint32_t version() const { return version_; }
    /// Material name.
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Shader name the renderer picks a program by ("Standard", "Unlit", "DoubleColor", ...).
    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader);

    /// Main colour, the "_Color" property (linear RGBA).
    glm::vec4 color() const;
    void SetColor(const glm::vec4& color);
    /// Second colour of two-colour shaders, the "_SecondColor" property (white unless set).
    glm::vec4 secondColor() const;
    void SetSecondColor(const glm::vec4& color);
    /// Emission colour, the "_EmissionColor" property (black unless set).
    glm::vec4 emissionColor() const;
    void SetEmissionColor(const glm::vec4& color);

    /// Colour or vector of a property id; transparent black when unset.
    glm::vec4 GetColor(int id) const;
    glm::vec4 GetColor(std::string_view name) const;
    void SetColor(int id, const glm::vec4& color);
    void SetColor(std::string_view name, const glm::vec4& color);
    /// Vector of a property id (same storage as colours).
    glm::vec4 GetVector(int id) const { return GetColor(id); }
    void SetVector(int id, const glm::vec4& v) { SetColor(id, v); }
    /// Float of a property id; 0 when unset.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value);
    /// Int of a property id (stored as a float, as shaders see it).
    int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
    void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }

    /// Texture name of a texture property; "" when none.
    const std::string& GetTexture(int id) const;
    void SetTexture(int id, std::string texture);
    void SetTexture(std::string_view name, std::string texture);
    /// Tiling of a texture property, uv units; (1, 1) when unset.
    glm::vec2 GetTextureScale(int id) const;
    glm::vec2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(int id, const glm::vec2& scale);
    void SetTextureScale(std::string_view name, const glm::vec2& scale);
    /// Offset of a texture property, uv units; (0, 0) when unset.
    glm::vec2 GetTextureOffset(int id) const;
    glm::vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(int id, const glm::vec2& offset);
    void SetTextureOffset(std::string_view name, const glm::vec2& offset);
    /// The "_MainTex" texture name and its tiling and offset.
    const std::string& mainTexture() const;
    void SetMainTexture(std::string texture);
    glm::vec2 mainTextureScale() const;
    void SetMainTextureScale(const glm::vec2& scale);
    glm::vec2 mainTextureOffset() const;
    void SetMainTextureOffset(const glm::vec2& offset);

    /// True when the property id holds a float, colour or texture.
    bool HasProperty(int id) const { return properties_.Has(id); }
    bool HasProperty(std::string_view name) const;
    /// Every value, for the renderer's upload.
    const ShaderProperties& properties() const { return properties_; }

    /// Blending of the material.
    BlendMode blendMode() const { return blendMode_; }
    void SetBlendMode(BlendMode mode);
    /// True for blended materials (drawn back to front after opaque geometry).
    bool isTransparent() const {
        return blendMode_ != BlendMode::Opaque || renderQueue() >= RenderQueue::Transparent;
    }
    /// Render queue: the explicit value, or Geometry for opaque and Transparent for blended
    /// materials.
    int renderQueue() const;
    /// Sets an explicit queue; -1 returns to the blend mode's default.
    void SetRenderQueue(int queue);
    /// Draws both faces (no back-face culling).
    bool doubleSided() const { return doubleSided_; }
    void SetDoubleSided(bool value);
    /// Depth test from the "_ZTestMode" float (LessEqual when unset or out of range).
    CompareFunction zTest() const;

private:
    void Changed() { ++version_; }

    std::uint32_t id_;
    std::uint32_t version_ = 0;
    std::string name_;
    std::string shader_;
    ShaderProperties properties_;
    BlendMode blendMode_ = BlendMode::Opaque;
    int renderQueue_ = -1;
    bool doubleSided_ = false;
};

}  // namespace engine
