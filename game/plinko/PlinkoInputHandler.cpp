/*
 * Takes one coin multiplier at a time through a drag. Update reads the pointer and calls TryPickUp
 * on the press, Drag while it is down and Release on the lift; Release then merges, places or
 * sends back. Each of these outcomes starts an animation whose end calls MoveFinished. The flags
 * _canHoldObject and _canDrag carry the state between the steps: a pick-up closes the first, a
 * drop closes the second, and MoveFinished opens both again. Initialize must run first, since
 * Update does nothing before it.
 */
#include "game/plinko/PlinkoInputHandler.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/flow/PersistentStore.h"
#include "game/flow/TagsAndLayers.h"
#include "game/plinko/PlinkoCoinMultiplier.h"
#include "game/plinko/PlinkoCoinMultiplierSpawner.h"
#include "game/plinko/PlinkoMultiplierHolder.h"

#include <glm/geometric.hpp>

#include <limits>

namespace game {
namespace {

// The collider that was hit may sit on a child of the object with the component, so the search
// starts there and goes up through the parents. A hit without a collider gives nullptr.
template <typename T>
T* Carried(const engine::RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject()->GetComponentInParent<T>() : nullptr;
}

}  // namespace

engine::Camera* PlinkoInputHandler::Camera() const {
    if (engine::Camera* c = camera.Get()) return c;
    return engine::Camera::main();
}

void PlinkoInputHandler::Initialize() {
    const int plinko = TagsAndLayers::PlinkoLayerIndex();
    const int defaultLayer = TagsAndLayers::DefaultLayerIndex();
    // A negative index means there is no such layer; it must not reach MaskOf, so the mask becomes
    // 0 and selects no layer.
    _hitLayerMask = plinko >= 0 ? engine::Layers::MaskOf(plinko) : 0u;
    _defaultLayerMask = defaultLayer >= 0 ? engine::Layers::MaskOf(defaultLayer) : 0u;
    _canHoldObject = true;
    _canDrag = false;
    isActive_ = true;
    isInitialized_ = true;
}

void PlinkoInputHandler::Update() {
    if (!isInitialized_ || !isActive_) return;
    const auto* input = engine::World::Service<engine::Input>();
    if (!input || input->IsPointerOverUI()) return;
    const glm::vec2 pointer = input->MousePosition();
    // The press is handled before the drag test, so a multiplier picked up in this frame is also
    // dragged in it.
    if (input->GetMouseButtonDown(0) && _canHoldObject) TryPickUp(pointer);
    if (input->GetMouseButton(0) && _holdingMultiplier && _canDrag) Drag(pointer);
    if (input->GetMouseButtonUp(0) && _holdingMultiplier && _canDrag) Release(pointer);
}

bool PlinkoInputHandler::TryPickUp(const glm::vec2& screen) {
    engine::Camera* cam = Camera();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(this);
    if (!cam || !physics || !_canHoldObject) return false;
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    // Multipliers catch coins with trigger colliders, so the ray has to include triggers. One hit
    // is asked for, and if it carries no multiplier nothing is picked up.
    if (!physics->Raycast(ray.origin, ray.direction, _maxDistance, _hitResults[0], _hitLayerMask,
                          engine::QueryTriggerInteraction::Collide))
        return false;
    PlinkoCoinMultiplier* multiplier = Carried<PlinkoCoinMultiplier>(_hitResults[0]);
    if (!multiplier) return false;
    _holdingMultiplier = multiplier;
    _canDrag = true;
    _canHoldObject = false;
    return true;
}

void PlinkoInputHandler::Drag(const glm::vec2& screen) {
    PlinkoCoinMultiplier* held = _holdingMultiplier.Get();
    engine::Camera* cam = Camera();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(this);
    if (!held || !cam || !physics || !_canDrag) return;
    const engine::Ray ray = cam->ScreenPointToRay(screen);
    if (!physics->Raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                          _hitResults[0], _defaultLayerMask))
        return;
    const glm::vec3 toMultiplier = held->transform()->position() - cam->transform()->position();
    const float length = glm::length(toMultiplier);
    // A multiplier at the camera's own position gives no direction; a zero d then skips the pull
    // instead of dividing by zero.
    const glm::vec3 d = length > 1e-6f ? toMultiplier / length : glm::vec3(0.0f);
    // With the camera at (0, 0, -26), the multiplier at the origin and a hit at z = 0.65, d is (0,
    // 0, 1) and the default offset of 2 gives z = -1.35.
    held->transform()->SetPosition(_hitResults[0].point - d * dragOffset.y);
}

void PlinkoInputHandler::Release(const glm::vec2& screen) {
    PlinkoCoinMultiplier* held = _holdingMultiplier.Get();
    engine::Camera* cam = Camera();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(this);
    if (!held) return;
    int count = 0;
    if (cam && physics) {
        const engine::Ray ray = cam->ScreenPointToRay(screen);
        count = physics->RaycastAll(ray.origin, ray.direction, DropRayLength, dropHits_.data(),
                                    static_cast<int>(dropHits_.size()), _hitLayerMask,
                                    engine::QueryTriggerInteraction::Collide);
    }
    // Another multiplier under the pointer decides the drop alone: equal levels merge, unequal
    // ones send the held one back, and no slot is looked at.
    for (int i = 0; i < count; ++i) {
        PlinkoCoinMultiplier* other = Carried<PlinkoCoinMultiplier>(dropHits_[static_cast<std::size_t>(i)]);
        if (other && other != held) {
            if (!TryMerge(held, other)) ResetMultiplierPosition(held);
            return;
        }
    }
    PlinkoMultiplierHolder* holder = nullptr;
    PlinkoCoinMultiplierSpawner* spawner = nullptr;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = dropHits_[static_cast<std::size_t>(i)];
        if (!holder) holder = Carried<PlinkoMultiplierHolder>(hit);
        if (!spawner) spawner = Carried<PlinkoCoinMultiplierSpawner>(hit);
    }
    bool merging = false;
    // A filled slot is no place to drop; its multiplier may take a merge instead. A slot that
    // stores a level but shows no multiplier (a locked holder) takes neither.
    if (holder && holder->HasMultiplier()) {
        // A holder keeps its stored level during the drag, so a multiplier dropped on its own
        // holder arrives here with m == held and is not merged with itself.
        if (PlinkoCoinMultiplier* m = holder->Multiplier(); m && m != held)
            merging = TryMerge(held, m);
        holder = nullptr;
    }
    if (!merging && spawner && spawner->HasMultiplier()) {
        if (PlinkoCoinMultiplier* m = spawner->Multiplier(); m && m != held)
            merging = TryMerge(held, m);
        spawner = nullptr;
    }
    if (merging) return;
    if (holder && !holder->IsLocked()) {
        TryPlace(held, holder);
    } else if (spawner) {
        TryPlace(held, spawner);
    } else {
        ResetMultiplierPosition(held);
    }
}

bool PlinkoInputHandler::TryMerge(PlinkoCoinMultiplier* held, PlinkoCoinMultiplier* other) {
    if (!held || !other || held == other || held->Level() != other->Level()) return false;
    // Dragging ends here, while _holdingMultiplier stays set until the animation is over, so
    // Update can neither move nor drop it a second time.
    _canDrag = false;
    held->ClearHolderData();
    // The target's new level is stored now, not when the merge animation ends: a restart in
    // between must neither lose the source multiplier nor keep it twice.
    if (PlinkoMultiplierHolder* h = other->Holder())
        PersistentStore::SetInt(PlinkoMultiplierHolder::KeyOf(h->Index()), other->Level() + 1);
    if (PlinkoCoinMultiplierSpawner* s = other->Spawner())
        PersistentStore::SetInt(PlinkoCoinMultiplierSpawner::KeyOf(s->Index()), other->Level() + 1);
    engine::Ref<PlinkoInputHandler> self(this);
    held->MoveToMerge(other, [self] {
        if (PlinkoInputHandler* handler = self.Get()) handler->MoveFinished();
    });
    OnMultiplierMoved.Invoke();
    return true;
}

void PlinkoInputHandler::TryPlace(PlinkoCoinMultiplier* held, PlinkoMultiplierHolder* holder) {
    _canDrag = false;
    // The old slot is let go before SetMultiplier links the new one; in the other order the
    // clearing would meet the new link.
    held->ClearHolderData();
    holder->SetMultiplier(held);
    engine::Ref<PlinkoInputHandler> self(this);
    held->SetPosition(holder->VisualParent(), [self] {
        if (PlinkoInputHandler* handler = self.Get()) handler->MoveFinished();
    });
    OnMultiplierMoved.Invoke();
}

void PlinkoInputHandler::TryPlace(PlinkoCoinMultiplier* held, PlinkoCoinMultiplierSpawner* spawner) {
    _canDrag = false;
    held->ClearHolderData();
    spawner->SetMultiplier(held);
    engine::Ref<PlinkoInputHandler> self(this);
    held->SetPosition(spawner->VisualParent(), [self] {
        if (PlinkoInputHandler* handler = self.Get()) handler->MoveFinished();
    });
    OnMultiplierMoved.Invoke();
}

void PlinkoInputHandler::ResetMultiplierPosition(PlinkoCoinMultiplier* held) {
    _canDrag = false;
    engine::Ref<PlinkoInputHandler> self(this);
    held->ResetPositionBack([self] {
        if (PlinkoInputHandler* handler = self.Get()) {
            // The state is opened before the event, so a subscriber sees no held multiplier and
            // may start a pick-up. Unlike a merge or a placement, a return raises the event only
            // after the move has ended.
            handler->MoveFinished();
            handler->OnMultiplierMoved.Invoke();
        }
    });
}

void PlinkoInputHandler::MoveFinished() {
    _holdingMultiplier.Reset();
    _canHoldObject = true;
    _canDrag = true;
}

void PlinkoInputHandler::OnDestroy() {
    OnMultiplierMoved.Clear();
}

}  // namespace game
