#pragma once
// One breakable layer of a layered panel's shield. When it breaks, its mesh hides and its
// fragments (the children of a sibling object named after it with "_root" appended) fly off as
// physical bodies and are removed a few seconds later.

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class MeshRenderer;
class Rigidbody;
}  // namespace engine

namespace game {

/// Scene component of one shield layer.
class MathGateLayerObject : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    MathGateLayerObject() { SetUpdateEventMask(engine::kUseLateUpdate); }
    /// Seconds from breaking to the fragments' removal.
    static constexpr float kFragmentLifetime = 5.0f;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True while the layer is shown.
    bool IsVisible() const { return isVisible_; }
    /// True once the layer broke.
    bool IsDemolished() const { return demolished_; }
    /// True once the fragments were removed.
    bool FragmentsRemoved() const { return removed_; }
    /// The fragment parent, or null (none found, or removed).
    engine::GameObject* FragmentParent() const { return fragmentParent_.Get(); }
    /// The fragments' bodies (set up when initialised with fragments).
    const std::vector<engine::Ref<engine::Rigidbody>>& Fragments() const { return fragments_; }

    /// Finds the mesh and the fragment parent; with fragmentMesh every fragment gets a
    /// kinematic body and a convex collider, otherwise the fragment parent is switched off. A
    /// missing fragment parent is logged and the layer breaks without fragments.
    void Initialize(bool fragmentMesh);
    /// Shows or hides the layer; the fragment parent is always switched off.
    void SetVisibilityState(bool visible);
    /// The material the fragments take when the layer breaks.
    void SetDemolishedMaterialRef(engine::MaterialPtr material);
    /// Breaks the layer: mesh off, fragments on, pushed apart by an explosion force.
    void DemolishFeedback();

    void LateUpdate() override;

private:
    bool isInitialized_ = false;
    bool isVisible_ = false;
    bool demolished_ = false;
    bool removed_ = false;
    bool fragmented_ = false;
    double removeTime_ = 0.0;
    engine::Ref<engine::MeshRenderer> meshRenderer_;
    engine::Ref<engine::GameObject> fragmentParent_;
    std::vector<engine::Ref<engine::Rigidbody>> fragments_;
    engine::MaterialPtr demolishedMaterial_;
};

}  // namespace game
