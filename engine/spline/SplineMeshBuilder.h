#pragma once
// Extrudes a profile along a spline into mesh data: a flat strip (roads, conveyor belts) or a
// tube (pipes). Rings of vertices are laid along the arc length, at most ringSpacing apart
// and at every control point, so corners of linear splines are kept.
//
// Vertex layout (ring r counts from the clip start, R rings in all):
//   Tube:  body vertex r * (sides + 1) + j, j = 0..sides going round from the frame's right
//          toward its up; j = sides repeats j = 0 with u = 1 (the texture seam). With caps,
//          then the start cap (centre, then sides rim vertices) and the end cap likewise.
//   Strip: top vertex 2r (left edge) and 2r + 1 (right edge). With thickness > 0, then six
//          per ring: left side top, left side bottom, right side top, right side bottom,
//          bottom left, bottom right; then with caps four per end (left top, right top,
//          left bottom, right bottom), start first.
// vertexPercent gives every vertex the spline percent of its ring, so a per-vertex pass along
// the length (a bulge travelling down a pipe) needs no search. Cap vertices carry the percent
// and v of their end ring.
// Submeshes: a strip has 0 = top surface and, with thickness > 0, 1 = sides, bottom and caps;
// a tube has one submesh.
// u runs across (strip: 0 at the left edge, 1 at the right; tube: 0..1 around), v along the
// length from the clip start: world units × scale, or 0..1 over the clip range × scale.

#include "engine/render/MeshData.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <vector>

namespace engine {

class Spline;

/// Cross-section extruded along the spline.
enum class SplineMeshShape {
    /// Flat band of width size × sizeMultiplier, facing the sample's up.
    FlatStrip,
    /// Round tube of radius size × sizeMultiplier.
    Tube,
};

/// How texture v advances along the length.
enum class SplineMeshUVMode {
    /// v = distance from the clip start in world units × scale.
    Distance,
    /// v = fraction of the clip range (0..1) × scale.
    Normalized,
};

/// Texture coordinates of one material channel.
struct SplineMeshUV {
    /// How v advances along the length.
    SplineMeshUVMode mode = SplineMeshUVMode::Distance;
    /// Multiplier of v: per world unit (Distance) or per whole clip range (Normalized).
    float scale = 1.0f;
    /// Multiplier of u across the profile.
    float uScale = 1.0f;
    /// Added to (u, v) after scaling.
    glm::vec2 offset{0.0f};
    /// Field-wise equality.
    bool operator==(const SplineMeshUV&) const = default;
};

/// What to extrude and how; the defaults make a flat strip as wide as the points' size.
struct SplineMeshSettings {
    /// Cross-section.
    SplineMeshShape shape = SplineMeshShape::FlatStrip;
    /// Strip width or tube radius = point size × this.
    float sizeMultiplier = 1.0f;
    /// Strip only: depth of the band below its surface, world units; above 0 adds the sides
    /// and bottom as submesh 1.
    float thickness = 0.0f;
    /// Closes the ends (tube: discs; strip: end faces, only with thickness).
    bool caps = false;
    /// Tube only: vertices around (3..256).
    int sides = 12;
    /// Largest distance between rings along the curve, world units.
    float ringSpacing = 0.5f;
    /// Start of the meshed part, percent 0..1.
    double clipFrom = 0.0;
    /// End of the meshed part, percent 0..1 (a reversed range is swapped with a warning).
    double clipTo = 1.0;
    /// Shift of the profile in the sample frame: x along right, y along up, world units.
    glm::vec2 offset{0.0f};
    /// Texture coordinates of the strip top or the tube.
    SplineMeshUV uv;
    /// Texture coordinates of the strip's sides, bottom and caps (submesh 1).
    SplineMeshUV sideUV;
    /// Field-wise equality (the mesh component rebuilds when its settings change).
    bool operator==(const SplineMeshSettings&) const = default;
};

/// Result of one build.
struct SplineMeshOutput {
    /// Vertices in the target space, normals, uvs, indices and submeshes.
    MeshData mesh;
    /// Spline percent of each vertex's ring (same length as mesh.positions).
    std::vector<float> vertexPercent;
    /// Number of rings along the length (0 when nothing was built).
    int ringCount = 0;
    /// Vertices per ring in the body block (tube: sides + 1; strip top: 2).
    int ringVertexCount = 0;
    /// Bounds of mesh.positions.
    Bounds bounds;
};

/// Builds spline meshes.
class SplineMeshBuilder {
public:
    /// Extrudes settings' profile along spline (whose samples are in world space) and writes
    /// vertices mapped through worldToLocal into out (reusing its storage). A spline without
    /// length, or an empty clip range, gives an empty mesh and a log line.
    static void Build(const Spline& spline, const glm::mat4& worldToLocal,
                      const SplineMeshSettings& settings, SplineMeshOutput& out);
};

}  // namespace engine
