#pragma once
// The vertex working set of a pipe whose mesh bulges: the loaded vertices, normals and
// along-the-pipe coordinates, one editable vertex array and one bulge value per vertex, all
// allocated once.

#include "engine/render/Mesh.h"

#include <glm/vec3.hpp>

#include <vector>

namespace game {

/// Plain object holding a deformable pipe mesh.
class PipeExtrusionMesh {
public:
    /// Copies the mesh's positions and normals; along holds each vertex's position along the
    /// pipe, 0 at its start to 1 at its end (one per vertex). Values start at 0.
    PipeExtrusionMesh(engine::MeshPtr mesh, std::vector<float> along);

    /// The mesh written to.
    const engine::MeshPtr& Mesh() const { return mesh_; }
    /// True when values changed since the last write.
    bool IsDirty() const { return isDirty_; }
    /// Number of vertices.
    int VertexCount() const { return static_cast<int>(values_.size()); }
    /// Position of vertex i along the pipe, 0..1.
    float Along(int i) const { return along_[static_cast<std::size_t>(i)]; }
    /// Bulge value of vertex i, world units along its normal.
    float Value(int i) const { return values_[static_cast<std::size_t>(i)]; }
    /// Every bulge value.
    const std::vector<float>& Values() const { return values_; }

    /// Sets every value to 0.
    void ClearValues();
    /// Raises vertex i's value to v when v is larger (overlapping bulges keep the larger one).
    void RaiseValue(int i, float v);
    /// Writes loaded position + loaded normal x value of every vertex to the mesh.
    void Write();

private:
    engine::MeshPtr mesh_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<float> along_;
    std::vector<glm::vec3> editable_;
    std::vector<float> values_;
    bool raised_ = false;  // a value was raised since the last clear
    bool isDirty_ = true;
};

}  // namespace game
