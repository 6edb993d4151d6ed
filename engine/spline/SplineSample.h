#pragma once
// The state of a spline at one percent along it.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// A point on a spline with its orthonormal frame. right = cross(up, forward), so with
/// up (0, 1, 0) and forward (0, 0, 1) right is (1, 0, 0).
struct SplineSample {
    /// Position on the curve, world units.
    glm::vec3 position{0.0f};
    /// Unit tangent in the direction of increasing percent.
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    /// Unit up, perpendicular to forward, leaning toward the control points' normals.
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    /// Unit right, perpendicular to forward and up.
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    /// Rotation taking +Z to forward, +Y to up and +X to right.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Interpolated point size (road width or tube radius), world units.
    float size = 1.0f;
    /// Interpolated point colour.
    glm::vec4 color{1.0f};
    /// Where the sample lies, as a fraction 0..1 of the spline's arc length.
    double percent = 0.0;
};

}  // namespace engine
