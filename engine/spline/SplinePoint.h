#pragma once
// One control point of a spline.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// A control point: where the curve passes, which way is up there, and how wide it is.
struct SplinePoint {
    /// Position the curve passes through, world units (in the space the caller names).
    glm::vec3 position{0.0f};
    /// Up direction at this point (unit length); the frame's up leans toward it.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Full road width or tube radius at this point, world units; never negative.
    float size = 1.0f;
    /// Colour at this point (RGBA, 0..1).
    glm::vec4 color{1.0f};

    /// Point at the origin, size 1, up (0, 1, 0), white.
    SplinePoint() = default;
    /// Point at a position with the given size and the default up and colour.
    explicit SplinePoint(const glm::vec3& p, float s = 1.0f) : position(p), size(s) {}
    /// Field-wise equality.
    bool operator==(const SplinePoint&) const = default;
};

}  // namespace engine
