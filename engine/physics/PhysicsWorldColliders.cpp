// Collider operations: joining and leaving the world, role, shape and material changes.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/vector_relational.hpp>

#include <algorithm>

namespace engine {

// Does nothing for a collider that is already registered. A solid collider with a Rigidbody on its
// object or an ancestor joins that body; a trigger, a character or a collider without one gets a
// standalone body.
void PhysicsWorld::RegisterCollider(Collider* c) {
    if (c->physics_) return;
    Impl& m = *impl_;
    const int slot = m.AllocCollider();
    ColliderRec& rec = *m.colliders[slot];
    rec = ColliderRec{};
    rec.collider = c;
    // Drawn from the same counter as body serials, so a reused slot gets a new number.
    rec.serial = m.nextSerial++;
    rec.instanceId = c->GetInstanceID();
    rec.character = c->IsCharacter();
    // Being a character wins over being a trigger.
    rec.trigger = c->isTrigger() && !rec.character;
    rec.transform = c->transform();
    rec.watch = m.WatchTransform(rec.transform);
    m.AddWatchUser(rec.watch, false, slot);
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
        // RebuildBody reads the body's collider list, so Attach has to come first.
        m.RebuildBody(*m.bodies[rb->slot_]);
        m.Wake(*m.bodies[rb->slot_]);
    } else {
        // A trigger under a Rigidbody keeps that body's slot as its owner; -1 stands for none.
        m.CreateStandalone(slot, rb ? rb->slot_ : -1, nullptr, c->gameObject()->layer());
    }
}

// ---- joining Bullet's world late ---------------------------------------------------------------

void PhysicsWorld::BeginColliderBatch() {
    ++impl_->joinBatchDepth;
}

void PhysicsWorld::EndColliderBatch() {
    Impl& m = *impl_;
    if (m.joinBatchDepth <= 0) {
        Log::Error("PhysicsWorld::EndColliderBatch: no batch was begun");
        return;
    }
    // Batches nest: with two begun, the first end takes the depth from 2 to 1 and adds nothing,
    // and the second reaches 0 and flushes.
    if (--m.joinBatchDepth == 0 && !m.pendingJoins.empty()) m.FlushJoins(true);
}

void PhysicsWorld::Impl::DeferJoin(int bslot) {
    if (joinBatchDepth == 0) {
        AddToWorld(*bodies[bslot]);
        return;
    }
    // The serial guards against slot reuse: if slot 5 was queued with serial 40 and now holds
    // serial 41, FlushJoins skips the old entry.
    pendingJoins.push_back({bslot, bodies[bslot]->serial});
}

// Adds the waiting standalone bodies. With readPoses, changes made to transforms since creation
// are picked up first; the character queries pass false and use the poses already recorded.
void PhysicsWorld::Impl::FlushJoins(bool readPoses) {
    // Swapped out first: adding never defers again, but keep the list safe to grow meanwhile.
    std::vector<PendingJoin> joins;
    joins.swap(pendingJoins);
    for (const PendingJoin& join : joins) {
        const int bslot = join.body;
        if (bslot < 0 || bslot >= static_cast<int>(bodies.size())) continue;
        BodyRec& b = *bodies[bslot];
        // Skips entries whose body was destroyed, replaced or added in the meantime.
        if (b.serial != join.serial || !b.object || b.inWorld || IsRigid(b.kind)) continue;
        if (b.colliders.empty()) continue;
        ColliderRec& rec = *colliders[b.colliders[0]];
        // A forceResync body was given its frame because its transform may be unusable, so the
        // transform is left alone here.
        if (readPoses && !b.forceResync) {
            // A new scale since the shape was built: the sync would rebuild it.
            const glm::vec3 scale = rec.transform->lossyScale();
            // The tolerance is relative to each axis: a scale of 2 has to change by more than
            // 0.000002.
            if (glm::any(glm::greaterThan(glm::abs(scale - rec.scale),
                                          glm::vec3(1e-6f) * glm::abs(rec.scale))))
                rec.shapeStale = true;
        }
        RefreshStaleShape(rec);
        if (readPoses && !b.forceResync) {
            // What the sync does next for a body that has not stepped: take the transform's pose
            // (a teleport) and its layer.
            if (b.transform->changeStamp() != b.stamp) {
                const btTransform frame = FrameFromTransform(b);
                b.object->setWorldTransform(frame);
                b.object->setInterpolationWorldTransform(frame);
                ReadStamp(b);
            }
            // Must be current before AddToWorld, since inserting the object makes the broadphase
            // consult the pair filter.
            b.layer = b.transform->gameObject()->layer();
        }
        AddToWorld(b);
    }
    joins.clear();
    if (pendingJoins.empty()) pendingJoins.swap(joins);  // keep the capacity
}

void PhysicsWorld::UnregisterCollider(Collider* c) {
    Impl& m = *impl_;
    const int slot = c->slot_;
    // The component is detached first, so it holds no slot even when the range check below returns
    // early.
    c->physics_ = nullptr;
    c->slot_ = -1;
    if (slot < 0 || slot >= static_cast<int>(m.colliders.size())) return;
    ColliderRec& rec = *m.colliders[slot];
    if (rec.body >= 0) {
        BodyRec& b = *m.bodies[rec.body];
        if (IsRigid(b.kind)) {
            b.colliders.erase(std::remove(b.colliders.begin(), b.colliders.end(), slot),
                              b.colliders.end());
            // The body must stop using this collider's shape before the record, and the shape it
            // owns, is reset below.
            m.RebuildBody(b);
            m.Wake(b);
        } else {
            m.DestroyBody(rec.body);
        }
    }
    // Needs rec.watch, so it precedes the reset; the slot goes on the free list after both.
    m.RemoveWatchUser(rec.watch, false, slot);
    rec = ColliderRec{};
    m.freeColliders.push_back(slot);
    --m.liveColliders;
}

void PhysicsWorld::ColliderRoleChanged(Collider* c) {
    // The role is read just once, in RegisterCollider, and decides which body the collider belongs
    // to, so a change takes a full leave and rejoin with a new serial.
    UnregisterCollider(c);
    RegisterCollider(c);
}

void PhysicsWorld::ColliderShapeChanged(Collider* c) {
    if (c->slot_ < 0) return;
    ColliderRec& rec = *impl_->colliders[c->slot_];
    if (impl_->WaitingToJoin(rec)) {
        // FlushJoins refreshes the shape before the body joins, so several changes during one
        // batch cost a single rebuild.
        rec.shapeStale = true;
        return;
    }
    impl_->RebuildColliderShape(rec);
}

void PhysicsWorld::ColliderMaterialChanged(Collider* c) {
    if (c->slot_ < 0) return;
    const ColliderRec& rec = *impl_->colliders[c->slot_];
    // Reapplies the material of the body's first collider, so on a body with several colliders a
    // change to a later one has no effect.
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
    // A shape change may have been put off while the collider waits to join, so it is caught up
    // before measuring.
    impl_->RefreshStaleShape(rec);
    glm::vec3 p;
    glm::quat r;
    // The pose comes from the component, not from the Bullet object, which may lag behind it until
    // the next sync.
    c->ShapeFrame(p, r);
    glm::vec3 out;
    // Hands back the query point itself when no nearest point is found, as for an unregistered
    // collider.
    if (!impl_->NearestOnCollider(rec, btTransform(Bt(r), Bt(p)), point, out)) return point;
    return out;
}

}  // namespace engine
