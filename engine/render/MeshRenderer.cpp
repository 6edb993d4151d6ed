#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
}

void MeshRenderer::SetSharedMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    ownsMesh_ = false;
}

MeshPtr MeshRenderer::mesh() {
    if (mesh_ && !ownsMesh_) {
        mesh_ = mesh_->Clone();
        ownsMesh_ = true;
    }
    return mesh_;
}

Bounds MeshRenderer::localBounds() const {
    return mesh_ ? mesh_->bounds() : Bounds{};
}

}  // namespace engine
