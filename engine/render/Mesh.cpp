/*
 * Holds triangle geometry and lets it change only through setters that check the new data before
 * storing it. Whole-mesh and index changes go through Validate, while single-attribute setters
 * compare their count with the current positions; a failure goes to Refuse, which logs it and
 * leaves the mesh as it was. Positions therefore come first, and normals, uvs, colours and blend
 * shapes are matched against them. Successful edits finish with Changed(), after the bounds have
 * been refreshed if positions were replaced.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace engine {
namespace {

std::uint32_t NextMeshId() {
    static std::uint32_t next = 0;
    return ++next;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An empty attribute means the mesh does not have it, which is valid. With 4 vertices, 0 or 4
// normals pass and 3 give an error text.
template <typename T>
std::string CheckCount(const std::vector<T>& attr, std::size_t vertices, const char* what) {
    if (attr.empty() || attr.size() == vertices) return {};
    return fmt::format("{} {} for {} vertices", attr.size(), what, vertices);
}

}  // namespace

Mesh::Mesh(std::string name) : id_(NextMeshId()), name_(std::move(name)) {}

// The result of SetData is not passed on: if the data is refused, the caller still gets a non-null
// mesh, but an empty one, and the log holds the reason.
MeshPtr Mesh::Create(MeshData data, std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetData(std::move(data));
    return mesh;
}

// The copy has its own id but keeps the name. Its data, bounds and blend shapes are copied
// directly, with no second validation, so later edits to either mesh do not reach the other.
MeshPtr Mesh::Clone() const {
    auto copy = std::make_shared<Mesh>(name_);
    copy->data_ = data_;
    copy->bounds_ = bounds_;
    copy->blendShapes_ = blendShapes_;
    return copy;
}

// A mesh without explicit slots counts as one slot covering all indices, and GetSubMesh(0) returns
// that same range.
int Mesh::subMeshCount() const {
    return data_.subMeshes.empty() ? 1 : static_cast<int>(data_.subMeshes.size());
}

// An index outside the slots gives a default SubMesh and no error.
SubMesh Mesh::GetSubMesh(int index) const {
    if (data_.subMeshes.empty()) {
        if (index == 0) return {0, static_cast<std::uint32_t>(data_.indices.size())};
        return {};
    }
    if (index < 0 || index >= static_cast<int>(data_.subMeshes.size())) return {};
    return data_.subMeshes[static_cast<std::size_t>(index)];
}

// Returns the first problem found as text, or an empty string when the data can be used. Index
// values are checked here so that code such as RecalculateNormals can index positions without
// testing again.
std::string Mesh::Validate(const MeshData& d) {
    const std::size_t n = d.positions.size();
    for (auto s : {CheckCount(d.normals, n, "normals"), CheckCount(d.uvs, n, "uvs"),
                   CheckCount(d.colors, n, "colours")})
        if (!s.empty()) return s;
    if (d.indices.size() % 3 != 0)
        return fmt::format("{} indices is not a whole number of triangles", d.indices.size());
    for (std::size_t i = 0; i < d.indices.size(); ++i)
        if (d.indices[i] >= n)
            return fmt::format("index {} at {} is past the {} vertices", d.indices[i], i, n);
    for (std::size_t i = 0; i < d.subMeshes.size(); ++i) {
        const SubMesh& s = d.subMeshes[i];
        // The sum is made in 64 bits because it could wrap in 32: start 4294967295 plus count 3
        // would become 2 and seem to fit. The count must be a multiple of 3, but the start need
        // not be.
        if (static_cast<std::uint64_t>(s.indexStart) + s.indexCount > d.indices.size() ||
            s.indexCount % 3 != 0)
            return fmt::format(
                "slot {} (start {}, count {}) does not fit the {} indices in triangles", i,
                s.indexStart, s.indexCount, d.indices.size());
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!Finite(d.positions[i])) return fmt::format("position {} is not finite", i);
    return {};
}

// Always returns false, so a setter can log the reason and report failure in one return statement.
bool Mesh::Refuse(const char* what, const std::string& why) const {
    Log::Error("Mesh '{}': {} refused: {}", name_, what, why);
    return false;
}

// Validation runs before the move, so refused data leaves the old mesh whole. New data with the
// same vertex count keeps the existing blend shapes, even if the vertices mean something else.
bool Mesh::SetData(MeshData data) {
    if (auto why = Validate(data); !why.empty()) return Refuse("SetData", why);
    data_ = std::move(data);
    // Blend shapes describe the old vertices; they cannot survive a new vertex count.
    if (!blendShapes_.empty() && blendShapes_[0].deltaPositions.size() != data_.positions.size())
        blendShapes_.clear();
    RecalculateBounds();
    Changed();
    return true;
}

// Once there are indices the vertex count is fixed, because a shorter list could leave indices
// pointing past its end. Without indices any count is accepted, which allows a mesh to be built
// positions first. Normals are not recomputed, so call RecalculateNormals after moving vertices if
// they should follow the new shape.
bool Mesh::SetPositions(std::span<const glm::vec3> positions) {
    const bool hasIndices = !data_.indices.empty();
    if (hasIndices && positions.size() != data_.positions.size())
        return Refuse("SetPositions", fmt::format("{} positions for {} vertices", positions.size(),
                                                  data_.positions.size()));
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (!Finite(positions[i]))
            return Refuse("SetPositions", fmt::format("position {} is not finite", i));
    data_.positions.assign(positions.begin(), positions.end());
    if (!hasIndices) {
        // A vertex count change drops per-vertex attributes that no longer match.
        if (data_.normals.size() != positions.size()) data_.normals.clear();
        if (data_.uvs.size() != positions.size()) data_.uvs.clear();
        if (data_.colors.size() != positions.size()) data_.colors.clear();
    }
    RecalculateBounds();
    Changed();
    return true;
}

// An empty span removes the normals; otherwise there must be one per vertex.
bool Mesh::SetNormals(std::span<const glm::vec3> normals) {
    if (!normals.empty() && normals.size() != data_.positions.size())
        return Refuse("SetNormals", fmt::format("{} normals for {} vertices", normals.size(),
                                                data_.positions.size()));
    data_.normals.assign(normals.begin(), normals.end());
    Changed();
    return true;
}

bool Mesh::SetUVs(std::span<const glm::vec2> uvs) {
    if (!uvs.empty() && uvs.size() != data_.positions.size())
        return Refuse("SetUVs",
                      fmt::format("{} uvs for {} vertices", uvs.size(), data_.positions.size()));
    data_.uvs.assign(uvs.begin(), uvs.end());
    Changed();
    return true;
}

bool Mesh::SetColors(std::span<const glm::vec4> colors) {
    if (!colors.empty() && colors.size() != data_.positions.size())
        return Refuse("SetColors", fmt::format("{} colours for {} vertices", colors.size(),
                                               data_.positions.size()));
    data_.colors.assign(colors.begin(), colors.end());
    Changed();
    return true;
}

bool Mesh::SetIndices(std::vector<std::uint32_t> indices, std::vector<SubMesh> subMeshes) {
    // The probe joins the new indices to the current positions so that Validate can check their
    // range. Its other attributes stay empty, which passes. The mesh takes the index lists back
    // only after success, so indices and slots change together or not at all.
    MeshData probe;
    probe.positions = data_.positions;
    probe.indices = std::move(indices);
    probe.subMeshes = std::move(subMeshes);
    if (auto why = Validate(probe); !why.empty()) return Refuse("SetIndices", why);
    data_.indices = std::move(probe.indices);
    data_.subMeshes = std::move(probe.subMeshes);
    Changed();
    return true;
}

void Mesh::RecalculateBounds() {
    bounds_ = data_.ComputeBounds();
}

// Each triangle adds its unnormalised cross product to its three corners, so large triangles weigh
// more in the average. Edges of length 1 and 2 at a right angle add a vector of length 2, for an
// area of 1. Vertices shared by index come out smooth; an edge stays hard when its sides use
// separate vertices.
void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(data_.positions.size(), glm::vec3(0.0f));
    const auto& p = data_.positions;
    for (std::size_t i = 0; i + 2 < data_.indices.size(); i += 3) {
        const auto a = data_.indices[i], b = data_.indices[i + 1], c = data_.indices[i + 2];
        // Clockwise front faces: (b - a) x (c - a) points out of the front (left-handed axes).
        const glm::vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]);  // length = twice the area
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or only by ones without area, sums to about zero. It gets
        // the up vector, since dividing by that length would produce NaN.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    data_.normals = std::move(normals);
    Changed();
}

// Position deltas are required, one per vertex, so the mesh needs its vertices first; normal
// deltas may be absent. Names must be unique because lookup by name stops at the first match.
bool Mesh::AddBlendShape(BlendShape shape) {
    const std::size_t n = data_.positions.size();
    if (shape.deltaPositions.size() != n)
        return Refuse("AddBlendShape", fmt::format("shape '{}' has {} deltas for {} vertices",
                                                   shape.name, shape.deltaPositions.size(), n));
    if (!shape.deltaNormals.empty() && shape.deltaNormals.size() != n)
        return Refuse("AddBlendShape",
                      fmt::format("shape '{}' has {} normal deltas for {} vertices", shape.name,
                                  shape.deltaNormals.size(), n));
    if (GetBlendShapeIndex(shape.name) >= 0)
        return Refuse("AddBlendShape",
                      fmt::format("a shape named '{}' exists already", shape.name));
    blendShapes_.push_back(std::move(shape));
    Changed();
    return true;
}

// The comparison is exact and case-sensitive. The result is a place in insertion order, and it
// stops being valid when SetData clears the shapes.
int Mesh::GetBlendShapeIndex(const std::string& name) const {
    for (std::size_t i = 0; i < blendShapes_.size(); ++i)
        if (blendShapes_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
