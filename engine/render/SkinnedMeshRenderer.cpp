/*
 * Holds a percentage weight per blend shape and mixes the weighted deltas into a copy of the
 * shared mesh, which itself stays unchanged. The weight list is sized by the first accepted write,
 * so a shape without an entry counts as weight 0 both when read and when baked.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    if (index < 0 || index >= static_cast<int>(weights_.size())) return 0.0f;
    return weights_[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    const int count = sharedMesh() ? sharedMesh()->blendShapeCount() : 0;
    if (index < 0 || index >= count) {
        Log::Error("SkinnedMeshRenderer on '{}': blend shape {} does not exist (mesh has {})",
                   gameObject() ? gameObject()->name() : std::string("?"), index, count);
        return;
    }
    // A NaN weight would spread into every position the shape is added to.
    if (!std::isfinite(weight)) {
        Log::Error("SkinnedMeshRenderer on '{}': ignored a non-finite blend shape weight",
                   gameObject()->name());
        return;
    }
    if (weights_.size() < static_cast<std::size_t>(count))
        weights_.resize(static_cast<std::size_t>(count), 0.0f);
    weights_[static_cast<std::size_t>(index)] = weight;
    // Every accepted write counts, even one that repeats the current weight.
    ++weightsVersion_;
}

bool SkinnedMeshRenderer::HasActiveBlendShapes() const {
    for (float w : weights_)
        if (w != 0.0f) return true;
    return false;
}

void SkinnedMeshRenderer::BakeMesh(MeshData& out) const {
    if (!sharedMesh()) {
        out = MeshData{};
        return;
    }
    const Mesh& mesh = *sharedMesh();
    out = mesh.data();
    const auto& shapes = mesh.blendShapes();
    const std::size_t n = out.positions.size();
    bool normalsChanged = false;
    for (std::size_t s = 0; s < shapes.size() && s < weights_.size(); ++s) {
        // Weight 50 becomes 0.5, so a delta of 2 moves the vertex by 1.
        const float w = weights_[s] * 0.01f;
        // Deltas match vertices by index, so a shape of a different length is skipped whole.
        if (w == 0.0f || shapes[s].deltaPositions.size() != n) continue;
        for (std::size_t i = 0; i < n; ++i) out.positions[i] += shapes[s].deltaPositions[i] * w;
        if (shapes[s].deltaNormals.size() == n && out.normals.size() == n) {
            for (std::size_t i = 0; i < n; ++i) out.normals[i] += shapes[s].deltaNormals[i] * w;
            normalsChanged = true;
        }
    }
    // Added deltas change a normal's length. Near-zero normals are kept as they are, because
    // normalising them would divide by almost nothing.
    if (normalsChanged)
        for (auto& nrm : out.normals) nrm = glm::length(nrm) > 1e-12f ? glm::normalize(nrm) : nrm;
}

}  // namespace engine
