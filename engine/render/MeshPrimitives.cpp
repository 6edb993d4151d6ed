/*
 * Generates vertex and index data for simple solids, and can split a mesh into flat-shaded
 * triangles. The round shapes are assembled from shared pieces: Lathe() sweeps a profile of rings
 * around Y and Cap() closes an end with a fan, both appending to one Builder. Triangles of the
 * generated shapes go through Builder::Tri(), which settles the winding from the vertex normals,
 * so normals must be stored before the triangles that use them. Bad radii, heights and low segment
 * counts are replaced with a logged warning instead of failing.
 */
#include "engine/render/MeshPrimitives.h"

#include "engine/core/Log.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTwoPi = glm::two_pi<float>();

// Collects vertices and triangles. Tri() orders each triangle clockwise seen from the side its
// vertex normals point to, so every builder below can list corners in any order.
struct Builder {
    MeshData d;

    // Grows the three arrays together so that one index addresses position, normal and uv alike;
    // colours stay empty.
    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        d.positions.push_back(p);
        d.normals.push_back(n);
        d.uvs.push_back(uv);
        return static_cast<std::uint32_t>(d.positions.size() - 1);
    }

    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& p = d.positions;
        const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // The test is on the squared cross product, so it drops triangles whose doubled area is
        // under 1e-10. Their vertices stay in the arrays, unused by this triangle.
        if (glm::dot(face, face) < 1e-20f) return;  // collapsed at a pole: nothing to draw
        const glm::vec3 n = d.normals[a] + d.normals[b] + d.normals[c];
        // The cross product must end up on the side of the summed normals. A unit Plane cell
        // arrives as (-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5), whose cross product is (0,
        // -1, 0); against the normal +Y the dot is negative, so b and c trade places.
        if (glm::dot(face, n) < 0.0f) std::swap(b, c);
        d.indices.insert(d.indices.end(), {a, b, c});
    }

    // Two triangles over the quad a-b-c-d (corners in order around it).
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t e) {
        // Splits along the a-c diagonal. Each half is wound or dropped on its own, so one can
        // survive without the other.
        Tri(a, b, c);
        Tri(a, c, e);
    }
};

// Too few segments are raised to the minimum with a warning; more than 256 are cut to 256
// silently, which bounds the vertex count.
int ClampSegments(int segments, int minimum, const char* what) {
    if (segments >= minimum) return std::min(segments, 256);
    Log::Warning("MeshPrimitives::{}: {} segments is too few; using {}", what, segments, minimum);
    return minimum;
}

float PositiveOr(float v, float fallback, const char* what, const char* field) {
    // The finite test also sends infinity and NaN to the fallback, so they never reach the vertex
    // positions.
    if (std::isfinite(v) && v > 0.0f) return v;
    Log::Warning("MeshPrimitives::{}: {} {} is not positive; using {}", what, field, v, fallback);
    return fallback;
}

// Unit direction in the XZ plane: angle 0 is +Z and a quarter turn is +X. Caps and sides both use
// it, so their rims line up.
glm::vec3 Around(float angle) {
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

// A fan cap at height y facing normalY (+1 up, -1 down).
void Cap(Builder& b, float radius, float y, float normalY, int segments) {
    const glm::vec3 n(0.0f, normalY, 0.0f);
    const std::uint32_t centre = b.Vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    std::uint32_t prev = 0;
    // Runs to segments inclusive, so the last rim vertex repeats the first and closes the fan: 16
    // segments give 18 vertices with the centre, and 16 triangles.
    for (int i = 0; i <= segments; ++i) {
        const glm::vec3 dir = Around(kTwoPi * static_cast<float>(i) / static_cast<float>(segments));
        const std::uint32_t v = b.Vertex(dir * radius + glm::vec3(0.0f, y, 0.0f), n,
                                         {0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f});
        if (i > 0) b.Tri(centre, prev, v);
        prev = v;
    }
}

// One ring of a surface of revolution; consecutive rings are joined into bands, with a seam
// duplicate so u can run 0..1.
struct Ring {
    float y;       // height of the ring
    float radius;  // ring radius
    glm::vec2 n;   // normal as (radial, up) components
    float v;       // texture v
};

// Appends rings of segments + 1 vertices each, then joins neighbours in list order. Rings must
// therefore be listed from one end of the shape to the other.
void Lathe(Builder& b, const std::vector<Ring>& rings, int segments) {
    // Taken before adding vertices, so the indices stay right when the builder already holds other
    // parts.
    const std::uint32_t base = static_cast<std::uint32_t>(b.d.positions.size());
    const int perRing = segments + 1;
    for (const Ring& r : rings) {
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec3 dir = Around(kTwoPi * u);
            const glm::vec3 n = glm::normalize(dir * r.n.x + glm::vec3(0.0f, r.n.y, 0.0f));
            b.Vertex(dir * r.radius + glm::vec3(0.0f, r.y, 0.0f), n, {u, r.v});
        }
    }
    for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring) {
        for (int i = 0; i < segments; ++i) {
            // With 12 segments a ring has 13 vertices, so ring 1, step 2 gives a = base + 15 and c
            // = base + 28, the same angle one ring further on.
            const auto a = base + static_cast<std::uint32_t>(ring * perRing + i);
            const auto c = a + static_cast<std::uint32_t>(perRing);
            b.Quad(a, a + 1, c + 1, c);  // Tri() drops the collapsed half at a pole
        }
    }
}

}  // namespace

// Each face has its own four vertices because the three faces meeting at a corner need different
// normals. A negative size counts as its absolute value; a zero size on one axis collapses the
// four side faces, whose triangles Tri() drops.
MeshData MeshPrimitives::Box(const glm::vec3& size) {
    Builder b;
    const glm::vec3 h = glm::abs(size) * 0.5f;
    struct Face {
        glm::vec3 n, u, v;
    };
    // u is "right" and v "up" seen from outside each face.
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        std::uint32_t idx[4];
        const glm::vec2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            // The three axes of a face are perpendicular units, so the sum has only ±1 components
            // and scaling by the half size lands on a corner. For size (2, 4, 6) the first corner
            // is (-1, -1, -1) * (1, 2, 3) = (-1, -2, -3).
            const glm::vec3 p = (f.n + f.u * corners[i].x + f.v * corners[i].y) * h;
            idx[i] = b.Vertex(p, f.n, {(corners[i].x + 1.0f) * 0.5f, (corners[i].y + 1.0f) * 0.5f});
        }
        b.Quad(idx[0], idx[1], idx[2], idx[3]);
    }
    // A member of a local is not moved implicitly on return; without std::move the arrays would be
    // copied.
    return std::move(b.d);
}

MeshData MeshPrimitives::Plane(const glm::vec2& size, int subdivisions) {
    Builder b;
    const int n = ClampSegments(subdivisions, 1, "Plane");
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            const glm::vec2 t(static_cast<float>(x) / static_cast<float>(n),
                              static_cast<float>(z) / static_cast<float>(n));
            b.Vertex({(t.x - 0.5f) * size.x, 0.0f, (t.y - 0.5f) * size.y}, up, t);
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            // Vertices lie row by row, n + 1 to a row. With n = 2, cell x = 1, z = 1 has a = 4 and
            // c = 7, giving the quad 4, 5, 8, 7.
            const auto a = static_cast<std::uint32_t>(z * (n + 1) + x);
            const auto c = a + static_cast<std::uint32_t>(n + 1);
            b.Quad(a, a + 1, c + 1, c);
        }
    }
    return std::move(b.d);
}

MeshData MeshPrimitives::Quad(const glm::vec2& size) {
    Builder b;
    const glm::vec3 n(0.0f, 0.0f, -1.0f);
    const glm::vec2 h = size * 0.5f;
    const auto a = b.Vertex({-h.x, -h.y, 0.0f}, n, {0, 0});
    const auto c = b.Vertex({-h.x, h.y, 0.0f}, n, {0, 1});
    const auto e = b.Vertex({h.x, h.y, 0.0f}, n, {1, 1});
    const auto f = b.Vertex({h.x, -h.y, 0.0f}, n, {1, 0});
    // The corners go around the outline; a crossed order would make the two triangles overlap.
    b.Quad(a, c, e, f);
    return std::move(b.d);
}

MeshData MeshPrimitives::Disc(float radius, int segments) {
    Builder b;
    Cap(b, PositiveOr(radius, 0.5f, "Disc", "radius"), 0.0f, 1.0f,
        ClampSegments(segments, 3, "Disc"));
    return std::move(b.d);
}

MeshData MeshPrimitives::Sphere(float radius, int segments) {
    const float r = PositiveOr(radius, 0.5f, "Sphere", "radius");
    const int around = ClampSegments(segments, 4, "Sphere");
    const int bands = std::max(2, around / 2);
    std::vector<Ring> rings;
    for (int i = 0; i <= bands; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(bands);
        // Runs from -90° to +90°, so the first ring is the bottom pole and v rises with height.
        // The default 12 segments give 6 bands, hence 7 rings 30° apart.
        const float phi = glm::pi<float>() * v - glm::half_pi<float>();
        rings.push_back({std::sin(phi) * r, std::cos(phi) * r, {std::cos(phi), std::sin(phi)}, v});
    }
    Builder b;
    Lathe(b, rings, around);
    return std::move(b.d);
}

MeshData MeshPrimitives::Cylinder(float radius, float height, int segments) {
    const float r = PositiveOr(radius, 0.5f, "Cylinder", "radius");
    const float h = PositiveOr(height, 1.0f, "Cylinder", "height") * 0.5f;
    const int around = ClampSegments(segments, 3, "Cylinder");
    Builder b;
    // The side needs just two rings with purely radial normals. The caps add rim vertices of their
    // own at the same places, which keeps the edge hard.
    Lathe(b, {{-h, r, {1, 0}, 0.0f}, {h, r, {1, 0}, 1.0f}}, around);
    Cap(b, r, h, 1.0f, around);
    Cap(b, r, -h, -1.0f, around);
    return std::move(b.d);
}

MeshData MeshPrimitives::Capsule(float radius, float height, int segments) {
    const float r = PositiveOr(radius, 0.5f, "Capsule", "radius");
    float total = PositiveOr(height, 2.0f * r, "Capsule", "height");
    if (total < 2.0f * r)
        total = 2.0f * r;              // a capsule shorter than its width is a sphere
    // With radius 0.5 and height 2 this is 0.5, so the hemispheres are centred at y = -0.5 and
    // 0.5. At the minimum height it is 0 and they meet in the middle.
    const float c = total * 0.5f - r;  // centre height of each hemisphere
    const int around = ClampSegments(segments, 4, "Capsule");
    const int quarter = std::max(1, around / 4);
    std::vector<Ring> rings;
    // Adds a ring at latitude phi of the hemisphere centred at the given height. Texture v follows
    // height, not arc length: in the default capsule the equators at y = -0.5 and 0.5 get v 0.25
    // and 0.75.
    auto add = [&](float phi, float centre) {
        const float y = centre + std::sin(phi) * r;
        rings.push_back(
            {y, std::cos(phi) * r, {std::cos(phi), std::sin(phi)}, (y + total * 0.5f) / total});
    };
    for (int i = 0; i <= quarter; ++i)
        add(-glm::half_pi<float>() +
                glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(quarter),
            -c);
    // Starts again at the equator, so this ring and the last one of the lower half have the same
    // radius. Lathe() joins them into the straight side.
    for (int i = 0; i <= quarter; ++i)
        add(glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(quarter), c);
    Builder b;
    Lathe(b, rings, around);
    return std::move(b.d);
}

MeshData MeshPrimitives::Cone(float radius, float height, int segments) {
    const float r = PositiveOr(radius, 0.5f, "Cone", "radius");
    const float fullHeight = PositiveOr(height, 1.0f, "Cone", "height");
    const float h = fullHeight * 0.5f;
    const int around = ClampSegments(segments, 3, "Cone");
    Builder b;
    // One apex vertex per side so each side keeps its own normal: a cone shared at the tip
    // would shade as a smear.
    for (int i = 0; i < around; ++i) {
        const float u0 = static_cast<float>(i) / static_cast<float>(around);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(around);
        const float um = (u0 + u1) * 0.5f;
        // The side falls by fullHeight while moving out by r, so a normal with fullHeight outward
        // and r upward is perpendicular to it. Radius 0.5 and height 1 give about 0.894 outward
        // and 0.447 up.
        auto slant = [&](float u) {
            return glm::normalize(Around(kTwoPi * u) * fullHeight + glm::vec3(0.0f, r, 0.0f));
        };
        const auto a =
            b.Vertex(Around(kTwoPi * u0) * r + glm::vec3(0, -h, 0), slant(u0), {u0, 0.0f});
        const auto c =
            b.Vertex(Around(kTwoPi * u1) * r + glm::vec3(0, -h, 0), slant(u1), {u1, 0.0f});
        // The tip takes the normal and u from the middle of its side: with 8 sides, the first
        // spans u 0 to 0.125 and its tip has 0.0625.
        const auto tip = b.Vertex({0.0f, h, 0.0f}, slant(um), {um, 1.0f});
        b.Tri(a, c, tip);
    }
    Cap(b, r, -h, -1.0f, around);
    return std::move(b.d);
}

// Every index becomes a vertex of its own, so a cube of 24 vertices and 36 indices comes out with
// 36 vertices. Indices must be below the position count; they are used unchecked.
MeshData MeshPrimitives::Flatten(const MeshData& mesh) {
    MeshData out;
    // An attribute is carried over only when it has one entry per vertex; otherwise it stays empty
    // in the result.
    const bool hasUv = mesh.uvs.size() == mesh.positions.size();
    const bool hasColor = mesh.colors.size() == mesh.positions.size();
    out.positions.reserve(mesh.indices.size());
    out.normals.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t tri[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
        const glm::vec3& a = mesh.positions[tri[0]];
        glm::vec3 n = glm::cross(mesh.positions[tri[1]] - a, mesh.positions[tri[2]] - a);
        const float len = glm::length(n);
        // A collapsed triangle has no direction, so it gets +Y instead of a division by zero. It
        // is kept, since dropping it would shift the slot ranges copied below.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
        for (std::uint32_t v : tri) {
            // Read before the position is pushed, so the size is the index of the vertex about to
            // be added.
            out.indices.push_back(static_cast<std::uint32_t>(out.positions.size()));
            out.positions.push_back(mesh.positions[v]);
            out.normals.push_back(n);
            if (hasUv) out.uvs.push_back(mesh.uvs[v]);
            if (hasColor) out.colors.push_back(mesh.colors[v]);
        }
    }
    out.subMeshes = mesh.subMeshes;  // index order is kept, so slot ranges still hold
    return out;
}

}  // namespace engine
