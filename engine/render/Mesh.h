#pragma once
// A mesh asset: vertex data, local bounds and a version that changes with every edit, so the
// renderer can cache GPU buffers by (id, version). Shared by the renderers that show it.

#include "engine/render/MeshData.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Mesh;
/// Meshes are shared between renderers; the last holder frees it.
using MeshPtr = std::shared_ptr<Mesh>;

/// Per-vertex offsets that a skinned renderer blends in by weight (a barrel's squashed shape).
struct BlendShape {
    std::string name;
    /// Offset of each vertex at full weight (100), local units.
    std::vector<glm::vec3> deltaPositions;
    /// Offset of each normal at full weight; empty for none.
    std::vector<glm::vec3> deltaNormals;
};

/// Vertex and index data with bounds. Every setter validates and refuses bad data with a log
/// line naming the mesh, keeping the previous data.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// Makes a shared mesh from data (an invalid data set is logged and gives an empty mesh).
    static MeshPtr Create(MeshData data, std::string name = "Mesh");
    /// A shared copy of this mesh (new id), for editing without touching other users.
    MeshPtr Clone() const;

    /// Unique id for the run (never reused).
    std::uint32_t id() const { return id_; }
    /// Incremented by every change of vertices, indices or blend shapes.
    std::uint32_t version() const { return version_; }
    /// Mesh name (for logs).
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// The vertex and index data.
    const MeshData& data() const { return data_; }
    /// Number of vertices.
    int vertexCount() const { return static_cast<int>(data_.positions.size()); }
    /// Number of material slots (at least 1).
    int subMeshCount() const;
    /// Index range of a slot (the whole index list for slot 0 of a mesh without slots).
    SubMesh GetSubMesh(int index) const;
    /// Local bounds of the positions.
    const Bounds& bounds() const { return bounds_; }

    /// Replaces all data. False (logged) when the data is inconsistent.
    bool SetData(MeshData data);
    /// Replaces the positions; the count must match the current vertex count unless the mesh
    /// has no indices yet. Recomputes the bounds.
    bool SetPositions(std::span<const glm::vec3> positions);
    /// Replaces the normals (count = vertex count, or empty).
    bool SetNormals(std::span<const glm::vec3> normals);
    /// Replaces the uvs (count = vertex count, or empty).
    bool SetUVs(std::span<const glm::vec2> uvs);
    /// Replaces the vertex colours (count = vertex count, or empty).
    bool SetColors(std::span<const glm::vec4> colors);
    /// Replaces indices and material slots (every index below the vertex count).
    bool SetIndices(std::vector<std::uint32_t> indices, std::vector<SubMesh> subMeshes = {});
    /// Recomputes the bounds from the positions.
    void RecalculateBounds();
    /// Recomputes smooth normals: each vertex gets the area-weighted mean of its faces' normals.
    void RecalculateNormals();

    /// Adds a blend shape (delta count = vertex count). False (logged) otherwise.
    bool AddBlendShape(BlendShape shape);
    /// Number of blend shapes.
    int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    /// Index of the blend shape with this name, or -1.
    int GetBlendShapeIndex(const std::string& name) const;
    /// All blend shapes.
    const std::vector<BlendShape>& blendShapes() const { return blendShapes_; }

    /// Empty when data is consistent, else what is wrong (attribute counts, index range, slots).
    static std::string Validate(const MeshData& data);

private:
    bool Refuse(const char* what, const std::string& why) const;
    void Changed() { ++version_; }

    std::uint32_t id_;
    std::uint32_t version_ = 0;
    std::string name_;
    MeshData data_;
    Bounds bounds_;
    std::vector<BlendShape> blendShapes_;
};

}  // namespace engine
