#pragma once
// The enabled renderers, cameras and particle systems of every live scene, kept by the
// components themselves (added when enabled, removed when disabled or destroyed), so the
// renderer and Camera::main never walk the scene tree.

#include <vector>

namespace engine {

class Renderer;
class Camera;
class ParticleSystem;
class Scene;

/// Lists of enabled render components. Process-wide; filter by scene when several worlds live.
class RenderRegistry {
public:
    /// Enabled renderers (mesh, skinned, sprite, text), in no particular order.
    static const std::vector<Renderer*>& renderers();
    /// Enabled cameras, in the order they were enabled.
    static const std::vector<Camera*>& cameras();
    /// Enabled particle systems, in no particular order.
    static const std::vector<ParticleSystem*>& particleSystems();

    /// Appends the enabled renderers of one scene.
    static void CollectRenderers(const Scene& scene, std::vector<Renderer*>& out);
    /// Appends the enabled particle systems of one scene.
    static void CollectParticleSystems(const Scene& scene, std::vector<ParticleSystem*>& out);

    // Called by the components' OnEnable / OnDisable / destructor.
    static void Add(Renderer* r);
    static void Remove(Renderer* r);
    static void Add(Camera* c);
    static void Remove(Camera* c);
    static void Add(ParticleSystem* p);
    static void Remove(ParticleSystem* p);
};

}  // namespace engine
