// The fixed step: pushing moved transforms to the simulation, stepping it, writing poses back,
// and turning Bullet's manifolds into trigger and collision callbacks.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/vector_relational.hpp>

#include <algorithm>

namespace engine {

void PhysicsWorld::Impl::MarkMoving(BodyRec& b) {
    if (!b.everMoved) {
        // From its first move on the collider counts as kinematic, and its pairs are re-judged.
        b.everMoved = true;
        colliders[b.colliders[0]]->collider->hasMoved_ = true;
        const int flags = (b.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                          btCollisionObject::CF_KINEMATIC_OBJECT;
        b.object->setCollisionFlags(flags);
        Readd(b);
    }
    b.object->forceActivationState(ACTIVE_TAG);
    movingBodies.push_back(b.object->getUserIndex());
}

void PhysicsWorld::Impl::Sync(bool forStep) {
    if (!pendingJoins.empty()) FlushJoins(true);
    if (layersChanged) {
        // Re-judge every pair under the new matrix; bodies resting on something they no longer
        // meet must fall.
        layersChanged = false;
        RejudgePairs();
        for (auto& b : bodies)
            if (b && b->serial && b->kind == BodyKind::Dynamic) Wake(*b);
    }
    // MovePosition / MoveRotation: the transform takes the target now, so everything riding on
    // the body (its triggers, child colliders) arrives in this same step; a kinematic body then
    // gets the velocity of the move below.
    for (int slot : pendingMoves) {
        BodyRec& b = *bodies[slot];
        if (!b.serial || !IsRigid(b.kind)) continue;
        if (b.hasTargetRotation) b.transform->SetRotation(b.targetRotation);
        if (b.hasTargetPosition) b.transform->SetPosition(b.targetPosition);
        b.hasTargetPosition = b.hasTargetRotation = false;
    }
    pendingMoves.clear();
    // Colliders: a new scale rebuilds the shape; a child collider of a compound body follows
    // its own transform inside the body. Only the records of transforms that changed.
    changes.Take(changedScratch);
    syncColliders.clear();
    for (Transform* t : changedScratch)
        for (int c = watchUsers[t->watchTag()].firstCollider; c >= 0; c = colliders[c]->nextInWatch)
            syncColliders.push_back(c);
    syncColliders.insert(syncColliders.end(), unwatchedColliders.begin(), unwatchedColliders.end());
    SortUnique(syncColliders);
    for (int slot : syncColliders) {
        ColliderRec* rec = colliders[slot].get();
        if (!rec || !rec->serial || rec->body < 0) continue;
        Transform* t = rec->transform;
        if (t->changeStamp() == rec->stamp) continue;
        BodyRec& b = *bodies[rec->body];
        const glm::vec3 scale = t->lossyScale();
        if (glm::any(glm::greaterThan(glm::abs(scale - rec->scale),
                                      glm::vec3(1e-6f) * glm::abs(rec->scale)))) {
            RebuildColliderShape(*rec);
        } else if (rec->child >= 0 && !rec->sameObject) {
            const btTransform local = RelativeToBody(*rec, b);
            if (!SamePose(local, rec->local)) {
                rec->local = local;
                b.compound->updateChildTransform(rec->child, local, true);
                if (b.inWorld) world.updateSingleAabb(b.object.get());
            }
        }
        (void)t->localToWorldMatrix();
        rec->stamp = t->changeStamp();
    }
    // Objects: follow their transforms and layers; pending kinematic moves. Those of changed
    // transforms (gathered after the colliders, which may have rebuilt bodies) and those that
    // asked for a visit.
    syncBodies.clear();
    for (Transform* t : changedScratch) {
        if (t->changeList() != &changes) continue;  // its records left during the collider pass
        for (int b = watchUsers[t->watchTag()].firstBody; b >= 0; b = bodies[b]->nextInWatch)
            syncBodies.push_back(b);
    }
    syncBodies.insert(syncBodies.end(), bodyVisits.begin(), bodyVisits.end());
    syncBodies.insert(syncBodies.end(), unwatchedBodies.begin(), unwatchedBodies.end());
    SortUnique(syncBodies);
    bodyVisits.clear();
    for (int slot : syncBodies) {
        if (slot >= static_cast<int>(bodies.size())) continue;
        BodyRec* b = bodies[slot].get();
        if (!b || !b->serial || !b->object) continue;
        const int layer = b->transform->gameObject()->layer();
        if (layer != b->layer) {
            b->layer = layer;
            Readd(*b);
            // It may rest on something it no longer meets.
            if (b->kind == BodyKind::Dynamic) Wake(*b);
        }
        const bool changed = b->forceResync || b->transform->changeStamp() != b->stamp;
        if (changed) {
            const bool teleport = b->kind != BodyKind::Kinematic || !b->stepped;
            Place(*b, FrameFromTransform(*b), teleport);
            ReadStamp(*b);
            if (b->stepped && !b->forceResync) b->movePending = true;
            b->forceResync = false;
        }
        if (!forStep) {
            // Kept for the step: a move waiting for it, or a first step still to come.
            if (b->movePending || !b->stepped) bodyVisits.push_back(slot);
            continue;
        }
        if (b->movePending) {
            b->movePending = false;
            if (IsRigid(b->kind)) {
                Wake(*b);
            } else {
                MarkMoving(*b);
            }
        }
        b->stepped = true;
    }
    if (!forStep) return;
    RefreshRigidSlots();
    for (int slot : rigidSlots) {
        BodyRec& b = *bodies[slot];
        if (b.serial && b.kind == BodyKind::Dynamic) b.preVelocity = Gl(b.rigid()->getLinearVelocity());
    }
}

void PhysicsWorld::Impl::SortUnique(std::vector<int>& slots) {
    if (slots.size() < 2) return;
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
}

void PhysicsWorld::Impl::AddWatchUser(int tag, bool body, int slot) {
    if (tag < 0) {
        (body ? unwatchedBodies : unwatchedColliders).push_back(slot);
        return;
    }
    if (tag >= static_cast<int>(watchUsers.size())) watchUsers.resize(tag + 1);
    int& first = body ? watchUsers[tag].firstBody : watchUsers[tag].firstCollider;
    int& next = body ? bodies[slot]->nextInWatch : colliders[slot]->nextInWatch;
    next = first;
    first = slot;
}

void PhysicsWorld::Impl::RemoveWatchUser(int tag, bool body, int slot) {
    if (tag < 0) {
        std::vector<int>& list = body ? unwatchedBodies : unwatchedColliders;
        list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        return;
    }
    if (tag >= static_cast<int>(watchUsers.size())) return;
    WatchUsers& users = watchUsers[tag];
    auto nextOf = [&](int s) -> int& {
        return body ? bodies[s]->nextInWatch : colliders[s]->nextInWatch;
    };
    for (int* link = body ? &users.firstBody : &users.firstCollider; *link >= 0;
         link = &nextOf(*link)) {
        if (*link != slot) continue;
        *link = nextOf(slot);
        nextOf(slot) = -1;
        break;
    }
    if (users.firstCollider < 0 && users.firstBody < 0) changes.Unwatch(tag);
}

void PhysicsWorld::Impl::RefreshRigidSlots() {
    if (!rigidSlotsStale) return;
    rigidSlots.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i] && bodies[i]->serial && IsRigid(bodies[i]->kind))
            rigidSlots.push_back(static_cast<int>(i));
    rigidSlotsStale = false;
}

void PhysicsWorld::Impl::WriteBack() {
    // Colliders that moved this step go back to rest so they wake nothing later.
    for (int slot : movingBodies) {
        BodyRec& b = *bodies[slot];
        if (b.serial && b.object && !IsRigid(b.kind))
            b.object->forceActivationState(ISLAND_SLEEPING);
    }
    movingBodies.clear();

    RefreshRigidSlots();
    for (int slot : rigidSlots) {
        BodyRec* b = bodies[slot].get();
        if (!b->serial || !IsRigid(b->kind)) continue;
        btRigidBody* body = b->rigid();
        if (b->kind != BodyKind::Dynamic || !body->isActive()) continue;
        const btTransform& tr = body->getWorldTransform();
        const glm::quat r = Gl(tr.getRotation());
        const glm::vec3 p = Gl(tr.getOrigin()) - r * b->offset;
        if (!Finite(p) || !Finite(r)) {
            if (!b->reportedBadPose)
                Log::Error(
                    "Rigidbody on '{}': the simulation produced a non-finite pose; the body was "
                    "reset",
                    b->transform->gameObject()->name());
            b->reportedBadPose = true;
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            Place(*b, FrameFromTransform(*b), true);
            continue;
        }
        b->transform->SetPositionAndRotation(p, r);
        ReadStamp(*b);
        if (b->colliders.size() == 1 && !b->compound) colliders[b->colliders[0]]->stamp = b->stamp;
    }
}

void PhysicsWorld::Impl::GatherContacts() {
    current.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const BodyRec* b0 = BodyOf(m->getBody0());
        const BodyRec* b1 = BodyOf(m->getBody1());
        if (!b0 || !b1) continue;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const int c0 = ColliderAt(*b0, p.m_index0);
            const int c1 = ColliderAt(*b1, p.m_index1);
            if (c0 < 0 || c1 < 0) continue;
            const float d = p.getDistance();
            const ColliderRec& r0 = *colliders[c0];
            const ColliderRec& r1 = *colliders[c1];
            const bool flipped = r1.serial < r0.serial;
            PairEntry e;
            e.a = flipped ? c1 : c0;
            e.b = flipped ? c0 : c1;
            e.serialA = flipped ? r1.serial : r0.serial;
            e.serialB = flipped ? r0.serial : r1.serial;
            e.key = (static_cast<std::uint64_t>(e.serialA) << 32) | e.serialB;
            if (!current.empty() && current.back().key == e.key) {
                current.back().minDistance = std::min(current.back().minDistance, d);
                continue;
            }
            e.trigger = r0.trigger || r1.trigger;
            e.minDistance = d;
            e.manifold = m;
            e.flipped = flipped;
            current.push_back(e);
        }
    }
    std::sort(current.begin(), current.end(),
              [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; });
    // Merge the entries of one pair (several manifolds of compound bodies).
    std::size_t out = 0;
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (out > 0 && current[out - 1].key == current[i].key) {
            current[out - 1].minDistance =
                std::min(current[out - 1].minDistance, current[i].minDistance);
        } else {
            current[out++] = current[i];
        }
    }
    current.resize(out);

    events.clear();
    collisionData.clear();
    nextTouching.clear();
    auto exitIfLive = [&](const PairEntry& t) {
        if (t.trigger && Live(t.a, t.serialA) && Live(t.b, t.serialB))
            events.push_back({EventType::TriggerExit, t, -1});
    };
    std::size_t j = 0;
    for (const PairEntry& e : current) {
        while (j < touching.size() && touching[j].key < e.key) exitIfLive(touching[j++]);
        const bool was = j < touching.size() && touching[j].key == e.key;
        if (was) ++j;
        // Once touching, a pair stays so while its manifold holds points (Bullet keeps them a
        // little past separation), which stops resting contacts from flickering.
        const bool now = was || e.minDistance <= (e.trigger ? kTriggerTouch : kSolidTouch);
        if (!now) continue;
        nextTouching.push_back(e);
        if (was) continue;
        if (e.trigger) {
            events.push_back({EventType::TriggerEnter, e, -1});
        } else {
            collisionData.emplace_back();
            FillCollision(e, collisionData.back());
            events.push_back(
                {EventType::CollisionEnter, e, static_cast<int>(collisionData.size()) - 1});
        }
    }
    while (j < touching.size()) exitIfLive(touching[j++]);
    touching.swap(nextTouching);
    // Exits first, so leaving one band and entering the next in one step ends on the new one;
    // then trigger enters, then collision enters, each kind in the order it was found. One pass
    // per kind into a kept buffer, so a step with contacts allocates nothing once it has grown.
    eventScratch.clear();
    for (EventType type : {EventType::TriggerExit, EventType::TriggerEnter, EventType::CollisionEnter})
        for (const ContactEvent& e : events)
            if (e.type == type) eventScratch.push_back(e);
    events.swap(eventScratch);
}

void PhysicsWorld::Impl::FillCollision(const PairEntry& e, CollisionData& d) const {
    const btPersistentManifold* m = e.manifold;
    const BodyRec& b0 = *BodyOf(m->getBody0());
    const BodyRec& b1 = *BodyOf(m->getBody1());
    const float towardA = e.flipped ? -1.0f : 1.0f;  // normalWorldOnB points from body1 to body0
    for (int k = 0; k < m->getNumContacts() && d.count < Collision::kMaxContacts; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        const int c0 = ColliderAt(b0, p.m_index0), c1 = ColliderAt(b1, p.m_index1);
        const bool match = e.flipped ? (c0 == e.b && c1 == e.a) : (c0 == e.a && c1 == e.b);
        if (!match) continue;
        const glm::vec3 n = Gl(p.m_normalWorldOnB) * towardA;
        d.point[d.count] = Gl((p.m_positionWorldOnA + p.m_positionWorldOnB) * btScalar(0.5));
        d.normal[d.count] = n;
        d.separation[d.count] = p.getDistance();
        d.impulseOnA += n * p.getAppliedImpulse();
        ++d.count;
    }
    const BodyRec& ba = *bodies[colliders[e.a]->body];
    const BodyRec& bb = *bodies[colliders[e.b]->body];
    d.velocityA = ba.kind == BodyKind::Dynamic ? ba.preVelocity : glm::vec3(0.0f);
    d.velocityB = bb.kind == BodyKind::Dynamic ? bb.preVelocity : glm::vec3(0.0f);
}

void PhysicsWorld::Impl::DeliverSide(const ContactEvent& e, bool sideA) {
    ColliderRec* self = Live(sideA ? e.pair.a : e.pair.b, sideA ? e.pair.serialA : e.pair.serialB);
    ColliderRec* other = Live(sideA ? e.pair.b : e.pair.a, sideA ? e.pair.serialB : e.pair.serialA);
    if (!self || !other) return;
    Collider* selfCollider = self->collider;
    Collider* otherCollider = other->collider;

    // Every component of the collider's object, and of its rigid body's object when that differs.
    receivers.clear();
    GameObject* go = selfCollider->gameObject();
    for (const auto& c : go->components()) receivers.emplace_back(c.get());
    if (Rigidbody* rb = RigidbodyOf(*bodies[self->body]); rb && rb->gameObject() != go)
        for (const auto& c : rb->gameObject()->components()) receivers.emplace_back(c.get());

    Collision collision;
    if (e.type == EventType::CollisionEnter) {
        const CollisionData& d = collisionData[e.collision];
        const float sign = sideA ? 1.0f : -1.0f;
        collision.collider = otherCollider;
        collision.rigidbody = otherCollider->attachedRigidbody();
        collision.gameObject = otherCollider->gameObject();
        collision.relativeVelocity = sideA ? d.velocityA - d.velocityB : d.velocityB - d.velocityA;
        collision.impulse = d.impulseOnA * sign;
        collision.contactCount = d.count;
        for (int k = 0; k < d.count; ++k) {
            collision.contacts[k] = {d.point[k], d.normal[k] * sign, d.separation[k], selfCollider,
                                     otherCollider};
        }
    }
    for (const Ref<Component>& ref : receivers) {
        // A handler may have disabled or destroyed either collider: stop at once.
        if (!Live(e.pair.a, e.pair.serialA) || !Live(e.pair.b, e.pair.serialB)) break;
        Component* c = ref.Get();
        if (!c) continue;
        switch (e.type) {
            case EventType::TriggerExit:
                c->OnTriggerExit(otherCollider);
                break;
            case EventType::TriggerEnter:
                c->OnTriggerEnter(otherCollider);
                break;
            case EventType::CollisionEnter:
                c->OnCollisionEnter(collision);
                break;
        }
    }
}

void PhysicsWorld::Impl::Deliver() {
    for (std::size_t i = 0; i < events.size(); ++i) {
        DeliverSide(events[i], true);
        DeliverSide(events[i], false);
    }
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync(false);
}

void PhysicsWorld::Step(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) {
        Log::Error("PhysicsWorld::Step: refused a step of {} seconds", dt);
        return;
    }
    Impl& m = *impl_;
    if (m.stepping) {
        Log::Error("PhysicsWorld::Step: called from inside a contact callback; ignored");
        return;
    }
    m.stepping = true;
    // Bullet keeps the sleep delay as a global; set it for this world's step.
    gDeactivationTime = settings_.sleepTime;
    m.Sync(true);
    m.CollectStepObjects();
    m.inBulletStep = true;
    m.world.stepSimulation(dt, 0, dt);
    m.inBulletStep = false;
    m.WriteBack();
    m.GatherContacts();
    ++stepCount_;
    m.Deliver();
    m.stepping = false;
}

}  // namespace engine
