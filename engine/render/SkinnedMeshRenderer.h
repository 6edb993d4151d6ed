#pragma once
// A mesh renderer whose mesh carries blend shapes mixed in by weight. (Bone skinning is not
// needed by the game: animated models are hierarchies of rigid parts driven by the Animator.)

#include "engine/render/MeshRenderer.h"

#include <vector>

namespace engine {

/// Mesh renderer with blend shape weights.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    using MeshRenderer::MeshRenderer;

    RendererKind kind() const override { return RendererKind::SkinnedMesh; }

    /// Weight of a blend shape, 0..100 (0 for an unknown index).
    float GetBlendShapeWeight(int index) const;
    /// Sets the weight of a blend shape (0 = none, 100 = full). An index the mesh does not
    /// have is logged and ignored.
    void SetBlendShapeWeight(int index, float weight);
    /// Incremented whenever a weight changes, so the GPU copy can be refreshed only then.
    std::uint32_t weightsVersion() const { return weightsVersion_; }
    /// True when some weight is non-zero (the mesh must be baked before drawing).
    bool HasActiveBlendShapes() const;

    /// Writes the mesh with the weighted blend shapes applied into out (positions and normals).
    void BakeMesh(MeshData& out) const;

private:
    std::vector<float> weights_;
    std::uint32_t weightsVersion_ = 0;
};

}  // namespace engine
