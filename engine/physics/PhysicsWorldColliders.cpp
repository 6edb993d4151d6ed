// Collider operations: joining and leaving the world, role, shape and material changes.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace engine {

void PhysicsWorld::RegisterCollider(Collider* c) {
    if (c->physics_) return;
    Impl& m = *impl_;
    const int slot = m.AllocCollider();
    ColliderRec& rec = *m.colliders[slot];
    rec = ColliderRec{};
    rec.collider = c;
    rec.serial = m.nextSerial++;
    rec.instanceId = c->GetInstanceID();
    rec.character = c->IsCharacter();
    rec.trigger = c->isTrigger() && !rec.character;
    rec.transform = c->transform();
    rec.gameObject = c->gameObject();
    c->physics_ = this;
    c->slot_ = slot;
    m.BuildColliderShape(rec);
    (void)rec.transform->localToWorldMatrix();
    rec.stamp = rec.transform->changeStamp();
    ++m.liveColliders;

    Rigidbody* rb = rec.character ? nullptr : m.FindRigidbody(c);
    if (rb && !rec.trigger) {
        m.Attach(rb->slot_, slot);
        m.RebuildBody(*m.bodies[rb->slot_]);
        m.Wake(*m.bodies[rb->slot_]);
    } else {
        m.CreateStandalone(slot, rb ? rb->slot_ : -1, nullptr, c->gameObject()->layer());
    }
}

void PhysicsWorld::UnregisterCollider(Collider* c) {
    Impl& m = *impl_;
    const int slot = c->slot_;
    c->physics_ = nullptr;
    c->slot_ = -1;
    if (slot < 0 || slot >= static_cast<int>(m.colliders.size())) return;
    ColliderRec& rec = *m.colliders[slot];
    if (rec.body >= 0) {
        BodyRec& b = *m.bodies[rec.body];
        if (IsRigid(b.kind)) {
            b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), slot),
                              b.colliders.end());
            m.RebuildBody(b);
            m.Wake(b);
        } else {
            m.DestroyBody(rec.body);
        }
    }
    rec = ColliderRec{};
    m.freeColliders.push_back(slot);
    --m.liveColliders;
}

void PhysicsWorld::ColliderRoleChanged(Collider* c) {
    UnregisterCollider(c);
    RegisterCollider(c);
}

void PhysicsWorld::ColliderShapeChanged(Collider* c) {
    if (c->slot_ < 0) return;
    impl_->RebuildColliderShape(*impl_->colliders[c->slot_]);
}

void PhysicsWorld::ColliderMaterialChanged(Collider* c) {
    if (c->slot_ < 0) return;
    const ColliderRec& rec = *impl_->colliders[c->slot_];
    if (rec.body >= 0) impl_->ApplyMaterial(*impl_->bodies[rec.body]);
}

Rigidbody* PhysicsWorld::AttachedRigidbody(const Collider* c) const {
    if (c->slot_ < 0) return nullptr;
    const ColliderRec& rec = *impl_->colliders[c->slot_];
    if (rec.body < 0) return nullptr;
    return impl_->RigidbodyOf(*impl_->bodies[rec.body]);
}

glm::vec3 PhysicsWorld::ClosestPointOnHull(const Collider* c, const glm::vec3& point) const {
    if (c->slot_ < 0) return point;
    ColliderRec& rec = *impl_->colliders[c->slot_];
    glm::vec3 p;
    glm::quat r;
    c->ShapeFrame(p, r);
    glm::vec3 out;
    if (!impl_->NearestOnCollider(rec, btTransform(Bt(r), Bt(p)), point, out)) return point;
    return out;
}

}  // namespace engine
