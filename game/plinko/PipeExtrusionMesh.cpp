/*
 * Displaces a mesh's vertices along their normals by a per-vertex amount. Callers clear, raise,
 * then write; each write starts from the loaded positions, so bulges never add up from one write
 * to the next.
 */
#include "game/plinko/PipeExtrusionMesh.h"

#include <algorithm>
#include <utility>

namespace game {

PipeExtrusionMesh::PipeExtrusionMesh(engine::MeshPtr mesh, std::vector<float> along)
    : mesh_(std::move(mesh)), along_(std::move(along)) {
    if (mesh_) {
        vertices_ = mesh_->data().positions;
        normals_ = mesh_->data().normals;
    }
    // Shorter arrays are padded to the vertex count. A padded normal is zero, so that vertex stays
    // put whatever its value.
    normals_.resize(vertices_.size(), glm::vec3(0.0f));
    along_.resize(vertices_.size(), 0.0f);
    editable_ = vertices_;
    values_.assign(vertices_.size(), 0.0f);
}

void PipeExtrusionMesh::ClearValues() {
    // Most frames no coin is in the pipe: nothing was raised, nothing to clear.
    if (!raised_) return;
    raised_ = false;
    for (float& v : values_) {
        // Only a nonzero value needs another write, the one that flattens the old bulge.
        if (v != 0.0f) isDirty_ = true;
        v = 0.0f;
    }
}

void PipeExtrusionMesh::RaiseValue(int i, float v) {
    float& current = values_[static_cast<std::size_t>(i)];
    if (v > current) {
        current = v;
        isDirty_ = true;
        raised_ = true;
    }
}

void PipeExtrusionMesh::Write() {
    if (!isDirty_ || !mesh_) return;
    for (std::size_t i = 0; i < editable_.size(); ++i)
        editable_[i] = vertices_[i] + normals_[i] * values_[i];
    mesh_->SetPositions(editable_);
    isDirty_ = false;
}

}  // namespace game
