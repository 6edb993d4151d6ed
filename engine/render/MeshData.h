#pragma once
// Plain vertex and index data of a mesh, shared by the procedural primitives, the spline
// mesh builder and the renderer.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/common.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

/// Axis-aligned bounding box.
struct Bounds {
    glm::vec3 center{0.0f};
    /// Half the size along each axis.
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    /// Bounds spanning two corners.
    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    /// Grows to include a point.
    void Encapsulate(const glm::vec3& p) {
        const glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
        *this = FromMinMax(lo, hi);
    }
    /// True when the point lies inside or on the boundary.
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

/// A range of indices drawn with one material slot.
struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

/// Triangle mesh data in local space. Triangles wind clockwise seen from the front (the
/// left-handed axes of Transform make that the outward side); normals point out of the front
/// face.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    /// Optional per-vertex colours (empty: white).
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;
    /// Material slots; empty means one slot covering all indices.
    std::vector<SubMesh> subMeshes;

    /// Bounds of the positions (zero-size at the origin when empty).
    Bounds ComputeBounds() const {
        if (positions.empty()) return {};
        glm::vec3 lo = positions[0], hi = positions[0];
        for (auto& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return Bounds::FromMinMax(lo, hi);
    }
};

}  // namespace engine
