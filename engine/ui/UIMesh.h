#pragma once
// Geometry a UI graphic hands to the renderer: vertices in the element's local space (canvas
// units, relative to the pivot) and triangles. The renderer maps them through the element's
// Transform to the screen.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

/// One UI vertex.
struct UIVertex {
    glm::vec2 position{0.0f};     ///< local space, canvas units
    glm::vec2 uv{0.0f};           ///< 0..1 across the sprite
    glm::vec4 color{1.0f};        ///< the graphic's colour times its tint, 0..1
    glm::vec4 secondColor{1.0f};  ///< extra colour channel for two-colour shaders, 0..1
};

/// Vertices and triangle indices of one graphic.
struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle, counter-clockwise

    /// Empties both lists, keeping their capacity.
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    /// Adds a quad from four vertices in the order bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const UIVertex& bl, const UIVertex& tl, const UIVertex& tr, const UIVertex& br) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {bl, tl, tr, br});
        indices.insert(indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
    }
};

}  // namespace engine
