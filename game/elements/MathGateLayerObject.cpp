/*
 * Breaks one shield layer into physical pieces and later removes them. Initialize must come first:
 * it finds the mesh and the fragment parent and, when asked, prepares each piece as a resting
 * body. DemolishFeedback then swaps the mesh for the pieces and sets a removal time, which
 * LateUpdate waits for. The demolished_ and removed_ flags make each of these two steps happen
 * once.
 */
#include "game/elements/MathGateLayerObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/flow/GameConfigs.h"

namespace game {

void MathGateLayerObject::Initialize(bool fragmentMesh) {
    meshRenderer_ = GetComponent<engine::MeshRenderer>();
    engine::Transform* parent = transform()->parent();
    const std::string rootName = gameObject()->name() + "_root";
    // The fragment parent is a sibling, not a child: a layer named "Layer1" looks for
    // "Layer1_root" under its own parent. Being a sibling, it can be active while the layer's own
    // object is not.
    engine::Transform* root = parent ? parent->Find(rootName.c_str()) : nullptr;
    fragmentParent_ = root ? root->gameObject() : nullptr;
    fragments_.clear();
    fragmented_ = false;
    if (!root) {
        engine::Log::Warning(
            "MathGateLayerObject: {} has no fragment parent \"{}\"; it breaks "
            "without fragments",
            gameObject()->name(), rootName);
    } else if (fragmentMesh) {
        fragmented_ = true;
        for (int i = 0; i < root->childCount(); ++i) {
            engine::GameObject* piece = root->GetChild(i)->gameObject();
            auto* body = piece->GetComponent<engine::Rigidbody>();
            if (!body) body = piece->AddComponent<engine::Rigidbody>();
            // Kinematic bodies ignore gravity and forces, which holds the pieces in place until
            // the layer breaks.
            body->SetIsKinematic(true);
            body->SetMass(0.1f);
            // An existing collider is kept as it is; a new one gets its shape from the piece's own
            // mesh, if it has one.
            if (!piece->GetComponent<engine::MeshCollider>()) {
                auto* collider = piece->AddComponent<engine::MeshCollider>();
                if (auto* r = piece->GetComponent<engine::MeshRenderer>(); r && r->sharedMesh())
                    collider->SetMesh(r->sharedMesh()->data());
            }
            fragments_.emplace_back(body);
        }
    } else {
        root->gameObject()->SetActive(false);
    }
    isInitialized_ = true;
}

void MathGateLayerObject::SetVisibilityState(bool visible) {
    isVisible_ = visible;
    gameObject()->SetActive(visible);
    if (engine::GameObject* root = fragmentParent_.Get()) root->SetActive(false);
}

// Read only at the moment of breaking, so it has to be set before DemolishFeedback; without one
// the pieces keep their materials.
void MathGateLayerObject::SetDemolishedMaterialRef(engine::MaterialPtr material) {
    demolishedMaterial_ = std::move(material);
}

void MathGateLayerObject::DemolishFeedback() {
    if (demolished_) return;
    // Only the renderer is switched off; the object stays active so that LateUpdate can still run
    // the removal.
    if (engine::MeshRenderer* r = meshRenderer_.Get()) r->SetEnabled(false);
    const GameConfigs* c = GameConfigs::Instance();
    // Stands in when no GameConfigs instance exists, so the explosion values are still defined.
    const GameConfigs defaults;
    const GameConfigs& cfg = c ? *c : defaults;
    if (engine::GameObject* root = fragmentParent_.Get()) {
        // Initialize or SetVisibilityState may have switched the pieces off, so they are shown
        // before they are pushed.
        root->SetActive(true);
        for (auto& ref : fragments_) {
            engine::Rigidbody* body = ref.Get();
            if (!body) continue;
            body->SetMass(1.0f);
            body->SetDrag(0.5f);
            body->SetIsKinematic(false);
            // The explosion centre is set per piece, 0.1 in front of its centre of mass along +z,
            // so each piece is thrown toward -z rather than away from one shared point.
            body->AddExplosionForce(cfg.MathGateLayeredExplosionForce,
                                    body->worldCenterOfMass() + glm::vec3(0.0f, 0.0f, 0.1f),
                                    cfg.MathGateLayeredExplosionRadius,
                                    cfg.MathGateLayeredExplosionUpwardModifier,
                                    engine::ForceMode::Impulse);
            if (demolishedMaterial_)
                if (auto* r = body->GetComponent<engine::MeshRenderer>())
                    r->SetSharedMaterial(demolishedMaterial_);
        }
    }
    demolished_ = true;
    removeTime_ = engine::Time::Current().time + kFragmentLifetime;
}

void MathGateLayerObject::LateUpdate() {
    // A layer broken at time 12 loses its pieces in the first LateUpdate at 17 or later.
    if (!demolished_ || removed_ || engine::Time::Current().time < removeTime_) return;
    removed_ = true;
    if (engine::GameObject* root = fragmentParent_.Get()) engine::Destroy(root);
    fragmentParent_ = nullptr;
}

}  // namespace game
