#pragma once
// What one camera sees this frame, flattened for the GL renderer: opaque draws sorted to save
// state changes, transparent draws sorted back to front, each with its world matrix, mesh id and
// version (GPU buffers are cached by them), material and overrides. Building it touches no GPU.

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Component;
class Material;
class MaterialPropertyBlock;
class Mesh;
class Renderer;
class ParticleSystem;
class Scene;

/// What a draw item draws; the source component gives the details.
enum class DrawKind {
    Mesh,         ///< a MeshRenderer's sub-mesh
    SkinnedMesh,  ///< a SkinnedMeshRenderer's sub-mesh (bake it when it has active blend shapes)
    Sprite,       ///< a SpriteRenderer: the unit quad scaled by world
    Text,         ///< a TextMesh3D
    Particles,    ///< a ParticleSystem's live particles
};

/// One draw.
struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    /// The Renderer (Mesh, SkinnedMesh, Sprite, Text) or ParticleSystem (Particles).
    const Component* source = nullptr;
    /// Mesh drawn (the particle mesh in Mesh render mode, else nullptr for sprites, texts,
    /// particles).
    const Mesh* mesh = nullptr;
    std::uint32_t meshId = 0;
    std::uint32_t meshVersion = 0;
    /// Sub-mesh slot of mesh.
    int subMesh = 0;
    /// Material, or nullptr for the renderer's default of the kind.
    const Material* material = nullptr;
    /// Per-renderer overrides, or nullptr.
    const MaterialPropertyBlock* propertyBlock = nullptr;
    /// Model matrix: the object's (sprites: scaled to the sprite size; billboard texts: turned
    /// to the camera; particles: simulation space to world).
    glm::mat4 world{1.0f};
    /// Sprite or text colour; white otherwise.
    glm::vec4 tint{1.0f};
    int renderQueue = 2000;
    bool transparent = false;
    /// Distance of the bounds centre in front of the camera, world units.
    float depth = 0.0f;
    int sortingOrder = 0;
    /// Tie-break that keeps the order stable between frames.
    int order = 0;
};

/// Camera values of the frame.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    int pixelWidth = 0;
    int pixelHeight = 0;
    glm::vec4 background{0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
};

/// Fog values of the frame.
struct FogView {
    bool enabled = false;
    glm::vec4 color{0.5f};
    FogMode mode = FogMode::Linear;
    float start = 0.0f;
    float end = 300.0f;
    float density = 0.01f;
};

/// The draws of one camera.
class RenderList {
public:
    /// Collects the enabled renderers and particle systems of scene that camera draws (layer in
    /// its culling mask, bounds inside its frustum), and sorts them.
    void Build(const Scene& scene, const Camera& camera);

    /// Opaque draws: by queue, then material, then mesh, then front to back.
    const std::vector<DrawItem>& opaque() const { return opaque_; }
    /// Blended draws (and every text and blended particle system): by queue, then back to front.
    const std::vector<DrawItem>& transparent() const { return transparent_; }
    /// Camera values.
    const CameraView& camera() const { return camera_; }
    /// Fog values.
    const FogView& fog() const { return fog_; }
    /// Ambient light colour.
    const glm::vec4& ambient() const { return ambient_; }
    /// Items left out by frustum culling in the last Build.
    int culledCount() const { return culled_; }

private:
    void AddRenderer(const Renderer& r, const Camera& camera);
    void AddParticles(const ParticleSystem& ps, const Camera& camera);
    void Push(DrawItem item);

    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> transparent_;
    std::vector<Renderer*> renderers_;        // scratch
    std::vector<ParticleSystem*> particles_;  // scratch
    CameraView camera_;
    FogView fog_;
    glm::vec4 ambient_{0.0f};
    int culled_ = 0;
    int nextOrder_ = 0;
};

}  // namespace engine
