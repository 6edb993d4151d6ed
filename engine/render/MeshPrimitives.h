#pragma once
// Procedural low-poly primitives with normals and uvs, all centred on the origin. Front faces
// wind clockwise (MeshData's convention). Segment counts are clamped to sane minimums.

#include "engine/render/MeshData.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// Builders of primitive meshes.
class MeshPrimitives {
public:
    /// Axis-aligned box of the given size, local units; 24 vertices (flat faces), uvs 0..1 per
    /// face.
    static MeshData Box(const glm::vec3& size = glm::vec3(1.0f));
    /// Horizontal plane (XZ) of the given size facing +Y, split into subdivisions² cells;
    /// u runs along +X and v along +Z over the whole plane.
    static MeshData Plane(const glm::vec2& size = glm::vec2(1.0f), int subdivisions = 1);
    /// Vertical quad (XY) of the given size facing -Z (toward a camera looking along +Z).
    static MeshData Quad(const glm::vec2& size = glm::vec2(1.0f));
    /// Flat disc in the XZ plane facing +Y.
    static MeshData Disc(float radius = 0.5f, int segments = 16);
    /// Uv sphere: segments around, segments / 2 from pole to pole; smooth normals.
    static MeshData Sphere(float radius = 0.5f, int segments = 12);
    /// Cylinder along Y with caps; smooth sides, flat caps.
    static MeshData Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12);
    /// Capsule along Y of the given total height (at least 2 × radius) with hemispherical ends.
    static MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12);
    /// Cone along Y: base of the given radius at -height/2, apex at +height/2, with a base cap.
    static MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 8);

    /// Unshares every vertex and gives each triangle its face normal (hard-edged low-poly look).
    static MeshData Flatten(const MeshData& mesh);
};

}  // namespace engine
