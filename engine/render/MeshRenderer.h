#pragma once
// Draws a mesh with one material per sub-mesh at its object's transform.

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A mesh and its materials.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    /// A renderer of mesh drawn with material (for templates).
    MeshRenderer(MeshPtr mesh, MaterialPtr material);

    RendererKind kind() const override { return RendererKind::Mesh; }

    /// The mesh as shared with other renderers, or nullptr.
    const MeshPtr& sharedMesh() const { return mesh_; }
    void SetSharedMesh(MeshPtr mesh);
    /// This renderer's own copy of the mesh, made on first use (edit it freely), or nullptr.
    MeshPtr mesh();

    /// The mesh's local bounds (empty at the origin without a mesh).
    Bounds localBounds() const override;

private:
    MeshPtr mesh_;
    bool ownsMesh_ = false;
};

}  // namespace engine
