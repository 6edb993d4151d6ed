/*
 * Holds the mesh to draw, shared with other renderers until mesh() swaps it for a private clone;
 * SetSharedMesh() returns to sharing.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)) {
    SetSharedMaterial(std::move(material));
}

void MeshRenderer::SetSharedMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    // Makes the next mesh() call clone again; a stale true would hand out the shared mesh for
    // editing.
    ownsMesh_ = false;
}

MeshPtr MeshRenderer::mesh() {
    // Clones once; later calls return the same copy, so earlier edits are kept.
    if (mesh_ && !ownsMesh_) {
        mesh_ = mesh_->Clone();
        ownsMesh_ = true;
    }
    return mesh_;
}

Bounds MeshRenderer::localBounds() const {
    return mesh_ ? mesh_->bounds() : Bounds{};
}

GameObject* MeshRenderer::CreatePart(Scene& scene, Transform* parent, const char* name,
                                     const MeshPtr& mesh, const MaterialPtr& material,
                                     const glm::vec3& localPosition, const glm::vec3& localScale) {
    GameObject* go = scene.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalScale(localScale);
    go->AddComponent<MeshRenderer>(mesh, material);
    return go;
}

}  // namespace engine
