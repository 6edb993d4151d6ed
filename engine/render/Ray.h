#pragma once
// A half-line in world space, as cameras produce for pointer picking.

#include <glm/vec3.hpp>

namespace engine {

/// Origin and unit direction.
struct Ray {
    glm::vec3 origin{0.0f};
    /// Unit length.
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    /// The point at a distance along the ray, world units.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
