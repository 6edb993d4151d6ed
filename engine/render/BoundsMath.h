#pragma once
// Bounds helpers that need matrices (kept out of MeshData.h, which stays light).

#include "engine/render/MeshData.h"

#include <glm/mat4x4.hpp>

#include <cmath>

namespace engine {

/// The axis-aligned box around b after the affine transform m (rotation, scale, translation).
inline Bounds TransformBounds(const Bounds& b, const glm::mat4& m) {
    Bounds out;
    out.center = glm::vec3(m * glm::vec4(b.center, 1.0f));
    // Each world extent is the sum of the local extents projected on that axis (Arvo's method).
    for (int row = 0; row < 3; ++row) {
        out.extents[row] = std::abs(m[0][row]) * b.extents.x + std::abs(m[1][row]) * b.extents.y +
                           std::abs(m[2][row]) * b.extents.z;
    }
    return out;
}

/// True when the two boxes overlap or touch.
inline bool Intersects(const Bounds& a, const Bounds& b) {
    const glm::vec3 d = glm::abs(a.center - b.center), r = a.extents + b.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

}  // namespace engine
