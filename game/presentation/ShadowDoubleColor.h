#pragma once
// A drop shadow for two-colour UI images: a copy of the mesh, offset and painted in one colour,
// drawn behind the original, with the colour in the second-colour channel too.

#include "engine/ui/UIBehaviour.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>

namespace engine {
struct UIMesh;
}

namespace game {

/// Two-colour shadow effect; ImageDoubleColor applies it while it is active.
class ShadowDoubleColor final : public engine::UIBehaviour {
public:
    /// Colour of the shadow copy, RGBA 0..1 (stored to the byte, as vertex colours are).
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    /// Offset of the copy, canvas units (x right, y up).
    glm::vec2 effectDistance{1.0f, -1.0f};
    /// The copy's alpha is the effect alpha times the source vertex's alpha.
    bool useGraphicAlpha = true;

    /// Puts a shadow copy of the vertices from `first` on (and their triangles) in front of
    /// them in the mesh, so the copy draws behind the original.
    void ModifyMesh(engine::UIMesh& mesh, std::size_t first = 0) const;
};

}  // namespace game
