#pragma once
// A UI image that carries a second colour in every vertex, for the two-colour UI shader.

#include "engine/ui/Image.h"

#include <glm/vec4.hpp>

namespace game {

/// Image whose vertices get secondaryColor in their second-colour channel (uv3). A
/// ShadowDoubleColor on the same object adds its two-colour shadow to the mesh.
class ImageDoubleColor : public engine::Image {
public:
    /// Second colour the shader blends with the image colour, RGBA 0..1.
    glm::vec4 secondaryColor{1.0f};

    /// Image colour = primary, secondaryColor = secondary.
    void SetColors(const glm::vec4& primary, const glm::vec4& secondary);

    void BuildMesh(engine::UIMesh& out) const override;
};

}  // namespace game
