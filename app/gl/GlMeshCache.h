#pragma once
// GPU copies of the scene's meshes, keyed by mesh id and refreshed when the mesh's version
// changes. Meshes nobody drew for a while are freed, so a level's meshes go with the level.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Mesh;
struct MeshData;
struct SubMesh;
}  // namespace engine

namespace app {

/// Attribute locations shared by every mesh VAO and the mesh shader.
namespace MeshAttrib {
inline constexpr int Position = 0;
inline constexpr int Normal = 1;
inline constexpr int Uv = 2;
inline constexpr int Color = 3;
/// Four columns of the instance's world matrix (4..7), then its colour (8).
inline constexpr int World0 = 4;
inline constexpr int InstanceColor = 8;
}  // namespace MeshAttrib

/// A mesh on the GPU.
struct GpuMesh {
    std::uint32_t vao = 0;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
    std::uint32_t version = 0;
    /// Index ranges of the material slots.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> subMeshes;  // (start, count)
    int lastFrame = 0;
};

/// Uploads and keeps meshes.
class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    /// The GPU copy of a mesh, uploaded or refreshed as needed; nullptr for an empty mesh.
    const GpuMesh* Get(const engine::Mesh& mesh, int frame);
    /// The GPU copy of per-renderer baked data (blend shapes applied) under `key`, refreshed
    /// when `version` changes.
    const GpuMesh* GetBaked(std::uint64_t key, std::uint32_t version, const engine::MeshData& data,
                            const std::vector<engine::SubMesh>& subMeshes, int frame);
    /// Frees meshes not drawn during the last `maxAge` frames.
    void Evict(int frame, int maxAge);
    /// Number of meshes held.
    std::size_t size() const { return meshes_.size() + baked_.size(); }

private:
    static void Upload(GpuMesh& gpu, const engine::MeshData& data,
                       const std::vector<engine::SubMesh>& subMeshes);
    static void Free(GpuMesh& gpu);

    std::unordered_map<std::uint32_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuMesh> baked_;
};

}  // namespace app
