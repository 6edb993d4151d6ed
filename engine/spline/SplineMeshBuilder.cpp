/*
 * Turns a spline and its profile settings into vertex, index and submesh arrays. Build clears the
 * output, repairs the settings, chooses ring distances and samples the spline into world-space
 * rings, which BuildStrip or BuildTube then turn into geometry. Both write through a Writer, which
 * converts to the target space as it appends. Body indices are computed from the order in which
 * vertices are added, so changing that order means changing the index arithmetic with it.
 */
#include "engine/spline/SplineMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/spline/Spline.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Bounds the even steps plus control points that RingDistances plans for, and with them the memory
// one build can take.
constexpr int kMaxRings = 100000;
constexpr double kMinRingGap = 1e-4;  // rings closer than this (world units) merge

// One cross-section in world space. For a strip the center already includes the profile offset;
// for a tube it stays on the curve until the vertices are written.
struct Ring {
    glm::vec3 center, forward, right, up;
    float size;
    float percent;
    float v;      // distance along from the clip start, world units
    float vNorm;  // fraction of the clip range
};

// The repaired clip range lives in from and to; s.clipFrom and s.clipTo keep the caller's raw
// values, so later steps must read from and to.
struct Sanitised {
    SplineMeshSettings s;
    double from, to;
};

// Works on a copy, so the caller's settings stay as given and each unusable value is replaced with
// a warning instead of stopping the build.
Sanitised Sanitise(const SplineMeshSettings& in, const std::string& name) {
    Sanitised out{in, in.clipFrom, in.clipTo};
    SplineMeshSettings& s = out.s;
    if (!std::isfinite(s.sizeMultiplier) || s.sizeMultiplier < 0.0f) {
        Log::Warning("Spline mesh '{}': size multiplier {} is unusable; using 1", name,
                     s.sizeMultiplier);
        s.sizeMultiplier = 1.0f;
    }
    if (!std::isfinite(s.thickness) || s.thickness < 0.0f) {
        Log::Warning("Spline mesh '{}': thickness {} is unusable; using 0", name, s.thickness);
        s.thickness = 0.0f;
    }
    if (s.sides < 3 || s.sides > 256) {
        const int fixed = std::clamp(s.sides, 3, 256);
        Log::Warning("Spline mesh '{}': {} sides is outside 3..256; using {}", name, s.sides,
                     fixed);
        s.sides = fixed;
    }
    if (!std::isfinite(s.ringSpacing) || s.ringSpacing <= 0.0f) {
        Log::Warning("Spline mesh '{}': ring spacing {} is unusable; using 0.5", name,
                     s.ringSpacing);
        s.ringSpacing = 0.5f;
    }
    // Has to come before the clamps, because std::clamp passes NaN through. One bad end resets
    // both.
    if (!std::isfinite(out.from) || !std::isfinite(out.to)) {
        Log::Warning("Spline mesh '{}': clip range is not finite; meshing the whole spline", name);
        out.from = 0.0;
        out.to = 1.0;
    }
    out.from = std::clamp(out.from, 0.0, 1.0);
    out.to = std::clamp(out.to, 0.0, 1.0);
    // Clamping first means the swap sees values in range: 1.5..0.25 becomes 1..0.25 and then
    // 0.25..1.
    if (out.from > out.to) {
        Log::Warning("Spline mesh '{}': clip range {}..{} is reversed; swapped", name, out.from,
                     out.to);
        std::swap(out.from, out.to);
    }
    return out;
}

// Ring distances: evenly at most spacing apart, plus every control point inside the range.
void RingDistances(const Spline& spline, double lo, double hi, float spacing,
                   const std::string& name, std::vector<double>& out) {
    const double span = hi - lo;
    double steps = std::ceil(span / spacing);
    // Leaves room for the control points added below, so steps + 1 + points stays within
    // kMaxRings. Comparing as double also keeps a huge quotient away from the cast to int.
    if (steps > kMaxRings - 1 - spline.pointCount()) {
        steps = kMaxRings - 1 - spline.pointCount();
        Log::Warning(
            "Spline mesh '{}': {:.1f} units at spacing {} exceeds {} rings; spacing widened", name,
            span, spacing, kMaxRings);
    }
    // Rounding up keeps gaps within the spacing: a span of 10 at spacing 3 gives 4 steps, so 5
    // rings 2.5 apart. At least one step guarantees both ends.
    const int n = std::max(1, static_cast<int>(steps));
    out.clear();
    for (int i = 0; i <= n; ++i) out.push_back(lo + span * i / n);
    const double length = spline.length();
    for (int i = 0; i < spline.pointCount(); ++i) {
        const double d = spline.GetPointPercent(i) * length;
        // Strict bounds, since the ends are already in the list.
        if (d > lo && d < hi) out.push_back(d);
    }
    std::sort(out.begin(), out.end());
    std::vector<double> merged;
    merged.reserve(out.size());
    // Each distance is compared with the last one kept, so of a close group the first survives.
    // Without this, a control point landing on an even step would give two coincident rings and
    // zero-length quads.
    for (double d : out)
        if (merged.empty() || d - merged.back() > kMinRingGap) merged.push_back(d);
    // Needed when the end was merged into a control point just before it, or when rounding left
    // the last step short.
    if (merged.back() < hi) merged.back() = hi;  // the last ring sits exactly at the end
    out.swap(merged);
}

// Appends to the output it refers to, which must outlive it. Add puts one entry in each vertex
// array, so a single index is valid in all of them.
class Writer {
public:
    // If the object is scaled by 2 along x, positions have x halved on the way to local space
    // while normals have x doubled, which keeps them perpendicular to the surface.
    Writer(SplineMeshOutput& out, const glm::mat4& worldToLocal)
        : out_(out), toLocal_(worldToLocal) {
        // Normals map with the inverse transpose of the inverse: exact under any scale.
        normalMatrix_ = glm::transpose(glm::mat3(glm::inverse(worldToLocal)));
    }
    // Room for the whole mesh up front: every vertex array grows once instead of doubling
    // its way there.
    void Reserve(std::size_t vertices, std::size_t indices) {
        MeshData& m = out_.mesh;
        m.positions.reserve(vertices);
        m.normals.reserve(vertices);
        m.uvs.reserve(vertices);
        out_.vertexPercent.reserve(vertices);
        m.indices.reserve(indices);
    }
    // Returns the new vertex's index. The normal is normalised after the matrix because scale
    // changes its length; one too short to normalise becomes local +Y.
    std::uint32_t Add(const glm::vec3& worldPos, const glm::vec3& worldNormal, const glm::vec2& uv,
                      float percent) {
        MeshData& m = out_.mesh;
        m.positions.push_back(glm::vec3(toLocal_ * glm::vec4(worldPos, 1.0f)));
        glm::vec3 n = normalMatrix_ * worldNormal;
        const float len = glm::length(n);
        m.normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
        m.uvs.push_back(uv);
        out_.vertexPercent.push_back(percent);
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    }
    // Two triangles over a quad whose a-side and b-side run along the length; the front face
    // (clockwise) faces cross(along, a→b).
    void Quad(std::uint32_t a0, std::uint32_t a1, std::uint32_t b0, std::uint32_t b1) {
        auto& ix = out_.mesh.indices;
        ix.insert(ix.end(), {a0, a1, b0, b0, a1, b1});
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        out_.mesh.indices.insert(out_.mesh.indices.end(), {a, b, c});
    }
    std::uint32_t IndexCount() const {
        return static_cast<std::uint32_t>(out_.mesh.indices.size());
    }
    // Closes a submesh running from start to the last index written so far, so call it after that
    // submesh's triangles and before the next one's.
    void SubMesh(std::uint32_t start) {
        out_.mesh.subMeshes.push_back({start, IndexCount() - start});
    }

private:
    SplineMeshOutput& out_;
    glm::mat4 toLocal_;
    glm::mat3 normalMatrix_;
};

// With scale 0.25, a ring 8 units from the clip start gets v = 2 in Distance mode; a ring halfway
// along gets 0.125 in Normalized mode. The offset is added after scaling.
glm::vec2 UV(const SplineMeshUV& uv, float u, const Ring& r) {
    const float along = uv.mode == SplineMeshUVMode::Distance ? r.v : r.vNorm;
    return {u * uv.uScale + uv.offset.x, along * uv.scale + uv.offset.y};
}

// Writes the top surface first and, for a slab, the sides, bottom and caps after it, with vertices
// of their own because each face needs its own normal and texture coordinates.
void BuildStrip(const std::vector<Ring>& rings, const SplineMeshSettings& s, Writer& w) {
    const int count = static_cast<int>(rings.size());
    {
        const auto n = static_cast<std::size_t>(count);
        const std::size_t quads = n > 0 ? n - 1 : 0;
        const bool slab = s.thickness > 0.0f;
        // These counts mirror the Add, Quad and Triangle calls below. Five rings with thickness
        // and caps give 10 + 30 + 8 = 48 vertices and 24 + 72 + 12 = 108 indices.
        const std::size_t vertices = 2 * n + (slab ? 6 * n + (s.caps ? 8 : 0) : 0);
        const std::size_t indices = 6 * quads + (slab ? 18 * quads + (s.caps ? 12 : 0) : 0);
        w.Reserve(vertices, indices);
    }
    auto halfWidth = [&](const Ring& r) { return r.size * s.sizeMultiplier * 0.5f; };
    for (const Ring& r : rings) {
        const float h = halfWidth(r);
        w.Add(r.center - r.right * h, r.up, UV(s.uv, 0.0f, r), r.percent);
        w.Add(r.center + r.right * h, r.up, UV(s.uv, 1.0f, r), r.percent);
    }
    for (int i = 0; i + 1 < count; ++i) {
        const std::uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // Left is the a-side and right the b-side, and cross(forward, right) is up, so the top
        // faces up.
        w.Quad(l0, l1, r0, r1);
    }
    // Must run before any side index is added, because the submesh length is taken from the
    // current index count.
    w.SubMesh(0);
    if (s.thickness <= 0.0f) return;

    const std::uint32_t sideStart = w.IndexCount();
    // The side block starts after the two top vertices of each ring.
    const std::uint32_t base = 2 * count;
    for (const Ring& r : rings) {
        const float h = halfWidth(r);
        const glm::vec3 lt = r.center - r.right * h, rt = r.center + r.right * h;
        // Measured in world units before the conversion to local space, so the object's scale does
        // not change the depth seen in the world.
        const glm::vec3 drop = r.up * s.thickness;
        w.Add(lt, -r.right, UV(s.sideUV, 0.0f, r), r.percent);
        w.Add(lt - drop, -r.right, UV(s.sideUV, 1.0f, r), r.percent);
        w.Add(rt, r.right, UV(s.sideUV, 0.0f, r), r.percent);
        w.Add(rt - drop, r.right, UV(s.sideUV, 1.0f, r), r.percent);
        w.Add(lt - drop, -r.up, UV(s.sideUV, 0.0f, r), r.percent);
        w.Add(rt - drop, -r.up, UV(s.sideUV, 1.0f, r), r.percent);
    }
    for (int i = 0; i + 1 < count; ++i) {
        // Offsets within a ring follow the six Add calls above: 0 and 1 left, 2 and 3 right, 4 and
        // 5 bottom. Ring 2 of a five-ring strip starts at 10 + 12 = 22.
        const std::uint32_t a = base + 6 * i, b = a + 6;
        w.Quad(a + 1, b + 1, a + 0, b + 0);  // left side faces -right
        w.Quad(a + 2, b + 2, a + 3, b + 3);  // right side faces +right
        w.Quad(a + 5, b + 5, a + 4, b + 4);  // bottom faces -up
    }
    if (s.caps) {
        for (int end = 0; end < 2; ++end) {
            const Ring& r = end == 0 ? rings.front() : rings.back();
            const glm::vec3 n = end == 0 ? -r.forward : r.forward;
            const float h = halfWidth(r);
            const glm::vec3 lt = r.center - r.right * h, rt = r.center + r.right * h;
            const glm::vec3 drop = r.up * s.thickness;
            const std::uint32_t lti = w.Add(lt, n, UV(s.sideUV, 0.0f, r), r.percent);
            const std::uint32_t rti = w.Add(rt, n, UV(s.sideUV, 1.0f, r), r.percent);
            const std::uint32_t lbi = w.Add(lt - drop, n, UV(s.sideUV, 0.0f, r), r.percent);
            const std::uint32_t rbi = w.Add(rt - drop, n, UV(s.sideUV, 1.0f, r), r.percent);
            // The two ends face opposite ways, so the start cap uses the reverse winding of the
            // end cap.
            if (end == 1) {
                w.Triangle(lbi, rbi, lti);
                w.Triangle(lti, rbi, rti);
            } else {
                w.Triangle(lbi, lti, rbi);
                w.Triangle(lti, rti, rbi);
            }
        }
    }
    w.SubMesh(sideStart);
}

// Rewrites the right and up of each ring after the first, then lays a closed loop of vertices
// around each ring.
void BuildTube(std::vector<Ring>& rings, const SplineMeshSettings& s, Writer& w) {
    // The sample frames follow the points' normals and can spin where the tube runs along
    // them; a tube only needs a frame that does not twist, so carry the first one along.
    for (std::size_t i = 1; i < rings.size(); ++i) {
        Ring& r = rings[i];
        // Removes the part of the previous right that lies along the new forward. From right (1,
        // 0, 0) and forward (0.6, 0, 0.8) this leaves (0.64, 0, -0.48), normalised to (0.8, 0,
        // -0.6). It builds on the already corrected previous ring, so the loop must run front to
        // back.
        glm::vec3 right = rings[i - 1].right - r.forward * glm::dot(rings[i - 1].right, r.forward);
        // When the new forward is nearly parallel to the previous right, nothing usable remains
        // and the ring keeps its sampled frame.
        if (glm::dot(right, right) > 1e-10f) {
            r.right = glm::normalize(right);
            r.up = glm::cross(r.forward, r.right);
        }
    }
    const int sides = s.sides;
    const int perRing = sides + 1;
    const int count = static_cast<int>(rings.size());
    {
        const auto n = static_cast<std::size_t>(count);
        const auto k = static_cast<std::size_t>(sides);
        const std::size_t quads = n > 0 ? (n - 1) * k : 0;
        // Five rings of 12 sides with caps need 65 + 26 = 91 vertices and 288 + 72 = 360 indices.
        w.Reserve(n * (k + 1) + (s.caps ? 2 * (k + 1) : 0), 6 * quads + (s.caps ? 6 * k : 0));
    }
    for (const Ring& r : rings) {
        // Size counts as a radius here but as a full width in the strip: size 2 gives a tube 4
        // across and a strip 2 wide.
        const float radius = r.size * s.sizeMultiplier;
        // The extra vertex at j = sides lets the last quad run up to u = 1 instead of back to 0.
        for (int j = 0; j <= sides; ++j) {
            const float angle = glm::two_pi<float>() * j / sides;
            const glm::vec3 n = r.right * std::cos(angle) + r.up * std::sin(angle);
            // The offset uses the carried frame, so the shifted tube does not spin around the
            // curve either.
            w.Add(r.center + n * radius + r.right * s.offset.x + r.up * s.offset.y, n,
                  UV(s.uv, static_cast<float>(j) / sides, r), r.percent);
        }
    }
    for (int i = 0; i + 1 < count; ++i) {
        for (int j = 0; j < sides; ++j) {
            // With 12 sides, vertex 3 of ring 2 is 2 * 13 + 3 = 29; its neighbour round is 30 and
            // the one on the next ring 42.
            const std::uint32_t a = i * perRing + j;
            // Going round from right to up turns against the clockwise front, so the quad's
            // a-side is the next vertex round.
            w.Quad(a + 1, a + 1 + perRing, a, a + perRing);
        }
    }
    if (s.caps) {
        for (int end = 0; end < 2; ++end) {
            const Ring& r = end == 0 ? rings.front() : rings.back();
            const glm::vec3 n = end == 0 ? -r.forward : r.forward;
            const float radius = r.size * s.sizeMultiplier;
            const glm::vec3 c = r.center + r.right * s.offset.x + r.up * s.offset.y;
            // Cap vertices are separate from the body's because they need the flat end normal
            // instead of the radial one.
            const std::uint32_t centre = w.Add(c, n, UV(s.uv, 0.5f, r), r.percent);
            for (int j = 0; j < sides; ++j) {
                const float angle = glm::two_pi<float>() * j / sides;
                const glm::vec3 out = r.right * std::cos(angle) + r.up * std::sin(angle);
                w.Add(c + out * radius, n, UV(s.uv, static_cast<float>(j) / sides, r), r.percent);
            }
            for (int j = 0; j < sides; ++j) {
                // The rim has no seam duplicate, so the modulo joins the last vertex back to the
                // first.
                const std::uint32_t k = centre + 1 + j, k1 = centre + 1 + (j + 1) % sides;
                if (end == 1) {
                    w.Triangle(centre, k, k1);
                } else {
                    w.Triangle(centre, k1, k);
                }
            }
        }
    }
    w.SubMesh(0);
}

}  // namespace

// Clearing the arrays keeps their capacity for the next build, and doing it before the early
// return means a spline with nothing to mesh leaves an empty result, not the previous one.
void SplineMeshBuilder::Build(const Spline& spline, const glm::mat4& worldToLocal,
                              const SplineMeshSettings& settings, SplineMeshOutput& out) {
    MeshData& mesh = out.mesh;
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.indices.clear();
    mesh.subMeshes.clear();
    out.vertexPercent.clear();
    out.ringCount = 0;
    out.ringVertexCount = 0;
    out.bounds = {};

    const Sanitised clean = Sanitise(settings, spline.name());
    const SplineMeshSettings& s = clean.s;
    const double length = spline.length();
    const double lo = clean.from * length, hi = clean.to * length;
    // Also protects the divisions by length and by hi - lo in the sampling loop.
    if (length <= 0.0 || hi - lo <= kMinRingGap) {
        Log::Warning("Spline mesh '{}': nothing to mesh ({:.4f} units between percents {} and {})",
                     spline.name(), hi - lo, clean.from, clean.to);
        return;
    }

    std::vector<double> distances;
    RingDistances(spline, lo, hi, s.ringSpacing, spline.name(), distances);
    std::vector<Ring> rings;
    rings.reserve(distances.size());
    for (double d : distances) {
        // Evaluate takes a fraction of the whole spline, while v and vNorm count from the clip
        // start. With length 20 and a clip of 2..10, the ring at 6 has percent 0.3, v 4 and vNorm
        // 0.5.
        const double percent = d / length;
        const SplineSample sample = spline.Evaluate(percent);
        Ring r;
        r.forward = sample.forward;
        r.right = sample.right;
        r.up = sample.up;
        r.center = sample.position;
        // Only the strip is shifted here; the tube has to wait until BuildTube has settled its
        // frames.
        if (s.shape == SplineMeshShape::FlatStrip)
            r.center += r.right * s.offset.x + r.up * s.offset.y;
        r.size = sample.size;
        r.percent = static_cast<float>(percent);
        r.v = static_cast<float>(d - lo);
        r.vNorm = static_cast<float>((d - lo) / (hi - lo));
        rings.push_back(r);
    }

    Writer writer(out, worldToLocal);
    if (s.shape == SplineMeshShape::Tube) {
        BuildTube(rings, s, writer);
        // Uses the repaired side count, the one BuildTube worked with, so it matches the vertices
        // written.
        out.ringVertexCount = s.sides + 1;
    } else {
        BuildStrip(rings, s, writer);
        out.ringVertexCount = 2;
    }
    out.ringCount = static_cast<int>(rings.size());
    // Has to follow the geometry, since it reads the finished local-space positions.
    out.bounds = mesh.ComputeBounds();
}

}  // namespace engine
