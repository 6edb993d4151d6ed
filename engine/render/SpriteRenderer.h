#pragma once
// A flat textured quad in the object's XY plane, facing -Z (readable from a camera looking
// along +Z), centred on the object. Used for gate faces and veils.

#include "engine/render/Renderer.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace engine {

/// A sprite drawn as a quad of a given size.
class SpriteRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Sprite; }

    /// Sprite (texture) name the renderer resolves; "" draws a plain quad of the colour.
    const std::string& sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    /// Tint multiplied with the sprite (linear RGBA).
    const glm::vec4& color() const { return color_; }
    void SetColor(const glm::vec4& color) { color_ = color; }
    /// Size of the quad before the object's scale, local units (default 1 × 1; non-positive
    /// or non-finite sizes are logged and ignored).
    const glm::vec2& size() const { return size_; }
    void SetSize(const glm::vec2& size);
    /// Mirrors the sprite horizontally (uv flip; the quad still faces -Z).
    bool flipX = false;
    /// Mirrors the sprite vertically.
    bool flipY = false;

    /// A box of size × 0 around the object's origin.
    Bounds localBounds() const override;

private:
    std::string sprite_;
    glm::vec4 color_{1.0f};
    glm::vec2 size_{1.0f};
};

}  // namespace engine
