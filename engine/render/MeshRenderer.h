#pragma once
// Draws a mesh with one material per sub-mesh at its object's transform.

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Scene;
class Transform;

/// A mesh and its materials.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    /// A renderer of mesh drawn with material (for templates).
    MeshRenderer(MeshPtr mesh, MaterialPtr material);

    /// Builds a child object drawing mesh with material at a local position and scale (the
    /// usual piece of a template built in code) and returns it.
    static GameObject* CreatePart(Scene& scene, Transform* parent, const char* name, const MeshPtr& mesh,
                                  const MaterialPtr& material, const glm::vec3& localPosition,
                                  const glm::vec3& localScale = glm::vec3(1.0f));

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
