/*
 * Flattens one scene, as one camera sees it, into two sorted lists of draws. Build snapshots the
 * camera, fog and ambient values, then gathers renderers and particle systems and passes those
 * that are enabled and in the culling mask to AddRenderer or AddParticles, which cull by bounds
 * and fill in draw items. Push numbers each item and picks its list; both lists are sorted last.
 * The snapshot must come first because item depths are measured from it. Items hold raw pointers
 * to components, meshes and materials, so a list is usable only while those live.
 */
#include "engine/render/RenderList.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace engine {
namespace {

// The range test guards the shift, which C++ leaves undefined for negative counts or counts of 32
// and more. Layer 5 with mask 0x20 gives (0x20 >> 5) & 1 = 1 and passes; layer 40 is in no mask.
bool InMask(const Component& c, std::uint32_t mask) {
    const int layer = c.gameObject()->layer();
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// Signed distance along the view direction, not straight-line distance: from a camera at the
// origin looking along +z, the point (3, 0, 4) has depth 4, not 5. Points behind the camera come
// out negative.
float Depth(const CameraView& cam, const glm::vec3& p) {
    return glm::dot(p - cam.position, cam.forward);
}

}  // namespace

void RenderList::Build(const Scene& scene, const Camera& camera) {
    opaque_.clear();
    transparent_.clear();
    culled_ = 0;
    nextOrder_ = 0;

    const Transform* ct = camera.transform();
    camera_.view = camera.worldToCameraMatrix();
    camera_.projection = camera.projectionMatrix();
    camera_.viewProjection = camera_.projection * camera_.view;
    camera_.position = ct->position();
    camera_.forward = ct->forward();
    camera_.nearClip = camera.nearClipPlane();
    camera_.farClip = camera.farClipPlane();
    camera_.pixelWidth = camera.pixelWidth();
    camera_.pixelHeight = camera.pixelHeight();
    camera_.background = camera.backgroundColor;
    camera_.clearFlags = camera.clearFlags;
    fog_ = {RenderSettings::fog(),
            RenderSettings::fogColor(),
            RenderSettings::fogMode(),
            RenderSettings::fogStartDistance(),
            RenderSettings::fogEndDistance(),
            RenderSettings::fogDensity()};
    ambient_ = RenderSettings::ambientLight();

    // The collect calls only append, so the scratch lists must be emptied first; being members,
    // they keep their capacity between builds.
    renderers_.clear();
    RenderRegistry::CollectRenderers(scene, renderers_);
    // The registry's order changes as renderers come and go; instance ids make it repeatable.
    std::sort(renderers_.begin(), renderers_.end(), [](const Renderer* a, const Renderer* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    for (const Renderer* r : renderers_)
        if (r->isActiveAndEnabled() && InMask(*r, camera.cullingMask)) AddRenderer(*r, camera);

    particles_.clear();
    RenderRegistry::CollectParticleSystems(scene, particles_);
    std::sort(particles_.begin(), particles_.end(),
              [](const ParticleSystem* a, const ParticleSystem* b) {
                  return a->GetInstanceID() < b->GetInstanceID();
              });
    for (const ParticleSystem* ps : particles_)
        if (ps->isActiveAndEnabled() && ps->particleCount() > 0 && InMask(*ps, camera.cullingMask))
            AddParticles(*ps, camera);

    // Depth is compared only after material and mesh, so front to back holds just among draws that
    // share both. A missing material sorts as id 0. The unique order number settles full ties,
    // which std::sort alone would leave in an unspecified order.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        const std::uint32_t ma = a.material ? a.material->id() : 0,
                            mb = b.material ? b.material->id() : 0;
        if (ma != mb) return ma < mb;
        if (a.meshId != b.meshId) return a.meshId < b.meshId;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    });
    // Farther draws go first so that nearer ones blend over them. sortingOrder counts only at
    // exactly equal depth: an item at depth 10 draws before one at 9.99 whatever their sorting
    // orders.
    std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.renderQueue != b.renderQueue) return a.renderQueue < b.renderQueue;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.order < b.order;
    });
}

void RenderList::Push(DrawItem item) {
    // One counter serves both lists. Since components are visited in instance id order, an
    // unchanged scene gets the same numbers in every Build.
    item.order = nextOrder_++;
    (item.transparent ? transparent_ : opaque_).push_back(item);
}

void RenderList::AddRenderer(const Renderer& r, const Camera& camera) {
    const Bounds worldBounds = r.bounds();
    if (!camera.IsVisible(worldBounds)) {
        // Counts the renderer once, however many sub-meshes it has. The early returns for empty
        // meshes and texts further down are not counted.
        ++culled_;
        return;
    }
    DrawItem item;
    item.source = &r;
    item.world = r.localToWorldMatrix();
    item.propertyBlock = r.propertyBlock();
    item.depth = Depth(camera_, worldBounds.center);
    item.sortingOrder = r.sortingOrder;

    switch (r.kind()) {
        case RendererKind::Mesh:
        case RendererKind::SkinnedMesh: {
            const auto& mr = static_cast<const MeshRenderer&>(r);
            const Mesh* mesh = mr.sharedMesh().get();
            if (!mesh || mesh->data().indices.empty()) return;
            item.kind = r.kind() == RendererKind::Mesh ? DrawKind::Mesh : DrawKind::SkinnedMesh;
            item.mesh = mesh;
            item.meshId = mesh->id();
            item.meshVersion = mesh->version();
            // One item is reused for all slots, as Push takes a copy. The sub-meshes therefore
            // share the depth of the whole renderer's bounds centre. If slot 1 of three is empty,
            // slots 0 and 2 are pushed with their own numbers, which keeps the material lookup
            // right.
            for (int slot = 0; slot < mesh->subMeshCount(); ++slot) {
                if (mesh->GetSubMesh(slot).indexCount == 0) continue;
                item.subMesh = slot;
                item.material = r.MaterialForSlot(slot);
                item.renderQueue =
                    item.material ? item.material->renderQueue() : RenderQueue::Geometry;
                item.transparent = item.material && item.material->isTransparent();
                Push(item);
            }
            return;
        }
        case RendererKind::Sprite: {
            const auto& sr = static_cast<const SpriteRenderer&>(r);
            item.kind = DrawKind::Sprite;
            // Multiplying on the right applies the size in local space, before the object's own
            // transform: a 2 by 1 sprite on an object scaled by 3 covers 6 by 3 units.
            item.world = item.world * glm::scale(glm::mat4(1.0f), glm::vec3(sr.size(), 1.0f));
            item.tint = sr.color();
            item.material = r.MaterialForSlot(0);
            // Sprites blend at their edges unless the material says otherwise.
            item.renderQueue =
                item.material ? item.material->renderQueue() : RenderQueue::Transparent;
            item.transparent = !item.material || item.material->isTransparent();
            Push(item);
            return;
        }
        case RendererKind::Text: {
            const auto& tm = static_cast<const TextMesh3D&>(r);
            if (tm.text().empty() || tm.color().w <= 0.0f) return;
            item.kind = DrawKind::Text;
            if (tm.billboard) {
                const Transform* t = r.transform();
                // Rebuilds the matrix with the camera's rotation in place of the object's, keeping
                // position and scale. The rightmost factor acts first, so the text is scaled, then
                // turned, then moved.
                item.world = glm::translate(glm::mat4(1.0f), t->position()) *
                             glm::mat4_cast(camera.transform()->rotation()) *
                             glm::scale(glm::mat4(1.0f), t->lossyScale());
            }
            item.tint = tm.color();
            item.material = r.MaterialForSlot(0);
            item.renderQueue =
                item.material ? item.material->renderQueue() : RenderQueue::Transparent;
            item.transparent = true;  // glyph edges always blend
            Push(item);
            return;
        }
    }
}

void RenderList::AddParticles(const ParticleSystem& ps, const Camera& camera) {
    const Bounds worldBounds = ps.bounds();
    if (!camera.IsVisible(worldBounds)) {
        ++culled_;
        return;
    }
    // One item stands for the whole system whatever its particle count, so its particles sort
    // against other draws as a group, at the bounds centre.
    DrawItem item;
    item.kind = DrawKind::Particles;
    item.source = &ps;
    item.world = ps.simulationToWorld();
    item.depth = Depth(camera_, worldBounds.center);
    item.material = ps.renderer.material.get();
    if (ps.renderer.renderMode == ParticleSystemRenderMode::Mesh && ps.renderer.mesh) {
        item.mesh = ps.renderer.mesh.get();
        item.meshId = item.mesh->id();
        item.meshVersion = item.mesh->version();
    }
    // Without a material particles are soft sprites: blended.
    item.transparent = !item.material || item.material->isTransparent();
    item.renderQueue = item.material ? item.material->renderQueue() : RenderQueue::Transparent;
    Push(item);
}

}  // namespace engine
