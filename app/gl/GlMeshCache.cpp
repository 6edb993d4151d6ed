/*
 * Copies mesh data into OpenGL vertex and index buffers and keeps the copies between frames. Get
 * and GetBaked look an entry up by key, call Upload when it is new or its version differs, and
 * stamp it with the frame number; Evict reads those stamps to free what has gone unused. Plain and
 * baked meshes live in separate maps, so their keys cannot clash. Creating and freeing GL objects,
 * also in the destructor, needs the context to be current.
 */
#include "app/gl/GlMeshCache.h"

#include "engine/render/Mesh.h"

#include "app/gl/GlHeaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app {
namespace {

// One interleaved vertex; the fields start at bytes 0, 12, 24 and 32, and Upload's attribute
// pointers use those numbers directly, so both must change together.
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
};
static_assert(sizeof(PackedVertex) == 36);

// Clamping first keeps out-of-range colours from wrapping in the byte: 0.5 gives 127.5 and rounds
// to 128, while 1.7 gives 255.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

GlMeshCache::~GlMeshCache() {
    for (auto& [id, m] : meshes_) Free(m);
    for (auto& [id, m] : baked_) Free(m);
}

void GlMeshCache::Free(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
    if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
    gpu = GpuMesh{};
}

void GlMeshCache::Upload(GpuMesh& gpu, const engine::MeshData& d,
                         const std::vector<engine::SubMesh>& subMeshes) {
    // The VAO stores the attribute layout and the index buffer binding, so they are set up once; a
    // refresh only replaces the buffer contents.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
        glEnableVertexAttribArray(MeshAttrib::Position);
        glVertexAttribPointer(MeshAttrib::Position, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(MeshAttrib::Normal);
        glVertexAttribPointer(MeshAttrib::Normal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(MeshAttrib::Uv);
        glVertexAttribPointer(MeshAttrib::Uv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(24));
        glEnableVertexAttribArray(MeshAttrib::Color);
        glVertexAttribPointer(MeshAttrib::Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(32));
        // The instance attributes are pointed at the frame's instance buffer per draw.
        for (int i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(MeshAttrib::World0 + i);
            glVertexAttribDivisor(MeshAttrib::World0 + i, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    } else {
        glBindVertexArray(gpu.vao);
        // The GL_ARRAY_BUFFER binding is not part of the VAO, so it has to be made again for
        // glBufferData.
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    }
    std::vector<PackedVertex> packed(d.positions.size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
        PackedVertex& v = packed[i];
        std::memcpy(v.position, &d.positions[i], sizeof(v.position));
        // Attribute arrays shorter than positions are filled in: normal up, uv zero, colour white.
        const glm::vec3 n = i < d.normals.size() ? d.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        std::memcpy(v.normal, &n, sizeof(v.normal));
        const glm::vec2 uv = i < d.uvs.size() ? d.uvs[i] : glm::vec2(0.0f);
        std::memcpy(v.uv, &uv, sizeof(v.uv));
        const glm::vec4 c = i < d.colors.size() ? d.colors[i] : glm::vec4(1.0f);
        v.color[0] = Byte(c.r);
        v.color[1] = Byte(c.g);
        v.color[2] = Byte(c.b);
        v.color[3] = Byte(c.a);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                 packed.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)),
                 d.indices.data(), GL_STATIC_DRAW);
    // Unbinding keeps later GL_ELEMENT_ARRAY_BUFFER binds from changing this mesh's VAO.
    glBindVertexArray(0);
    gpu.subMeshes.clear();
    // Without material slots the whole index list becomes one range, so slot 0 exists.
    if (subMeshes.empty()) {
        gpu.subMeshes.emplace_back(0u, static_cast<std::uint32_t>(d.indices.size()));
    } else {
        for (const engine::SubMesh& s : subMeshes)
            gpu.subMeshes.emplace_back(s.indexStart, s.indexCount);
    }
}

const GpuMesh* GlMeshCache::Get(const engine::Mesh& mesh, int frame) {
    if (mesh.data().indices.empty()) return nullptr;
    GpuMesh& gpu = meshes_[mesh.id()];
    // A new entry has version 0, which could equal the mesh's own, so the missing VAO is tested as
    // well.
    if (!gpu.vao || gpu.version != mesh.version()) {
        Upload(gpu, mesh.data(), mesh.data().subMeshes);
        gpu.version = mesh.version();
    }
    gpu.lastFrame = frame;
    return &gpu;
}

// The data must be supplied on each call but is uploaded only when the version differs. The
// returned pointer holds until Evict drops the entry, as insertions do not move map elements.
const GpuMesh* GlMeshCache::GetBaked(std::uint64_t key, std::uint32_t version,
                                     const engine::MeshData& data,
                                     const std::vector<engine::SubMesh>& subMeshes, int frame) {
    if (data.indices.empty()) return nullptr;
    GpuMesh& gpu = baked_[key];
    if (!gpu.vao || gpu.version != version) {
        Upload(gpu, data, subMeshes);
        gpu.version = version;
    }
    gpu.lastFrame = frame;
    return &gpu;
}

void GlMeshCache::Evict(int frame, int maxAge) {
    const auto sweep = [&](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            // With maxAge 600, a mesh last drawn in frame 100 stays through frame 700 and can go
            // from 701 on.
            if (frame - it->second.lastFrame > maxAge) {
                Free(it->second);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(meshes_);
    sweep(baked_);
}

}  // namespace app
