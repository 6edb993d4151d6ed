// Rigid body operations: joining and leaving the world, mass and settings, velocities, forces,
// moves and sleep.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace engine {

// Builds the record and an empty Bullet body first, then takes over the colliders that belong to
// rb, and adds the body to the simulation only when shape, settings and velocity are in place. A
// second call for a registered body does nothing.
void PhysicsWorld::RegisterRigidbody(Rigidbody* rb) {
    if (rb->physics_) return;
    Impl& m = *impl_;
    const int slot = m.AllocBody();
    BodyRec& b = *m.bodies[slot];
    b.kind = rb->isKinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
    b.rigidbody = rb;
    b.transform = rb->transform();
    b.watch = m.WatchTransform(b.transform);
    m.AddWatchUser(b.watch, true, slot);
    b.gameObject = rb->gameObject();
    b.owner = slot;
    b.layer = rb->gameObject()->layer();
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, &m.emptyShape);
    b.object = std::make_unique<btRigidBody>(info);
    // The user index leads from a Bullet object back to its record in bodies.
    b.object->setUserIndex(slot);
    rb->physics_ = this;
    rb->slot_ = slot;
    // A count per game object, which UnregisterRigidbody lowers and erases at zero.
    ++m.rigidObjects[rb->gameObject()];
    ++m.liveRigidbodies;
    const btTransform frame = m.FrameFromTransform(b);
    b.object->setWorldTransform(frame);
    b.object->setInterpolationWorldTransform(frame);
    m.ReadStamp(b);

    // Adopt the colliders that now belong to this body.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
        // Skips colliders not registered in this world and those that resolve to another rigid
        // body, such as one on a nested child.
        if (c->physics_ != this || m.FindRigidbody(c) != rb) continue;
        ColliderRec& rec = *m.colliders[c->slot_];
        BodyRec& own = *m.bodies[rec.body];
        // Triggers and character colliders keep a Bullet object of their own; only its owner
        // changes, and it is added again under the new owner.
        if (rec.trigger || rec.character) {
            own.owner = slot;
            m.Readd(own);
            continue;
        }
        if (IsRigid(own.kind)) {
            // It belonged to an outer body: leave it.
            own.colliders.erase(std::remove(own.colliders.begin(), own.colliders.end(), c->slot_),
                                own.colliders.end());
            m.RebuildBody(own);
        } else {
            // A standalone collider had a body to itself, which would otherwise stay in the world
            // beside the new one. own must not be used after this.
            m.DestroyBody(rec.body);
        }
        if (rec.shapeStale) {  // changed while waiting to join as a standalone collider
            rec.shapeStale = false;
            m.BuildColliderShape(rec);
        }
        rec.serial = m.nextSerial++;  // a new role: old contacts end without callbacks
        m.Attach(slot, c->slot_);
    }
    // Done once after the loop, so adopting many colliders costs one rebuild of this body.
    m.RebuildBody(b);
    m.ApplyBodySettings(b);
    // Velocities held by the component are handed over to dynamic bodies only; kinematic ones get
    // theirs from their moves.
    if (b.kind == BodyKind::Dynamic) {
        b.rigid()->setLinearVelocity(Bt(rb->velocity_));
        b.rigid()->setAngularVelocity(Bt(rb->angularVelocity_));
    }
    m.AddToWorld(b);
    m.Wake(b);
}

// Turns the body's colliders back into standalone ones at their simulated pose, then frees the
// record. rb is detached first, so it already counts as unregistered while the rest is undone.
void PhysicsWorld::UnregisterRigidbody(Rigidbody* rb) {
    Impl& m = *impl_;
    const int slot = rb->slot_;
    rb->physics_ = nullptr;
    rb->slot_ = -1;
    if (slot < 0 || slot >= static_cast<int>(m.bodies.size())) return;
    BodyRec& b = *m.bodies[slot];
    if (const auto it = m.rigidObjects.find(b.gameObject); it != m.rigidObjects.end())
        if (--it->second <= 0) m.rigidObjects.erase(it);
    // The Bullet frame sits at the object's origin plus the rotated offset, so the offset is taken
    // off again. With origin (0, 3, 0), offset (0, 1, 0) and no rotation, the object is at (0, 2,
    // 0); turned 90 degrees about z, the offset becomes (-1, 0, 0) and the object is at (1, 3, 0).
    const btTransform frame = b.object->getWorldTransform();
    const btTransform objectFrame(
        frame.getRotation(), frame.getOrigin() - quatRotate(frame.getRotation(), Bt(b.offset)));
    // Copied because the record's own list is cleared before the colliders are placed anew.
    const std::vector<int> attached = b.colliders;
    const int layer = b.layer;
    b.colliders.clear();
    m.RemoveFromWorld(b);
    // Its colliders become static where the body left them.
    for (int cslot : attached) {
        ColliderRec& rec = *m.colliders[cslot];
        rec.serial = m.nextSerial++;
        // A collider on the body's own object needs only its offset turned into world space and
        // shares the object's rotation; one on a child goes through its full local transform.
        const btTransform at =
            rec.sameObject ? btTransform(objectFrame.getRotation(), objectFrame(Bt(rec.offset)))
                           : objectFrame * rec.local;
        rec.sameObject = false;
        m.CreateStandalone(cslot, -1, &at, layer);
    }
    for (auto& other : m.bodies)
        if (other && other->serial && other->owner == slot && other.get() != &b) {
            // Triggers and characters that named this body as owner must let go before the slot is
            // destroyed. The body itself also has owner == slot, hence the test against b.
            other->owner = -1;
            m.Readd(*other);
        }
    m.DestroyBody(slot);
    --m.liveRigidbodies;
}

// Expects a registered rb, as slot_ indexes bodies unchecked; the same holds for the methods
// below. The wake lets a sleeping body react to its new mass.
void PhysicsWorld::RigidbodyMassChanged(Rigidbody* rb) {
    BodyRec& b = *impl_->bodies[rb->slot_];
    impl_->ApplyMass(b);
    impl_->Wake(b);
}

void PhysicsWorld::RigidbodySettingsChanged(Rigidbody* rb) {
    BodyRec& b = *impl_->bodies[rb->slot_];
    impl_->ApplyBodySettings(b);
    impl_->Wake(b);
}

void PhysicsWorld::RigidbodyKinematicChanged(Rigidbody* rb) {
    Impl& m = *impl_;
    BodyRec& b = *m.bodies[rb->slot_];
    // The body leaves the world before its kind changes and is added afresh afterwards, because
    // Bullet sorts bodies into static, kinematic and dynamic handling as they are added. Its speed
    // is not carried over the switch.
    m.RemoveFromWorld(b);
    b.kind = rb->isKinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
    btRigidBody* body = b.rigid();
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between this transform and the
    // current one, so a stale value would show up as a sudden speed.
    body->setInterpolationWorldTransform(body->getWorldTransform());
    m.ApplyBodySettings(b);
    m.ApplyMass(b);
    m.AddToWorld(b);
    m.Wake(b);
}

glm::vec3 PhysicsWorld::BodyVelocity(const Rigidbody* rb, bool angular) const {
    const btRigidBody* body = impl_->bodies[rb->slot_]->rigid();
    return Gl(angular ? body->getAngularVelocity() : body->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody* rb, const glm::vec3& v, bool angular) {
    BodyRec& b = *impl_->bodies[rb->slot_];
    if (b.kind == BodyKind::Kinematic) return;  // kinematic bodies take the velocity of their moves
    if (angular) {
        b.rigid()->setAngularVelocity(Bt(v));
    } else {
        b.rigid()->setLinearVelocity(Bt(v));
    }
    impl_->Wake(b);
}

void PhysicsWorld::BodyPose(const Rigidbody* rb, glm::vec3& position, glm::quat& rotation) const {
    const BodyRec& b = *impl_->bodies[rb->slot_];
    const btTransform& t = b.object->getWorldTransform();
    rotation = Gl(t.getRotation());
    // Removes the rotated offset, as UnregisterRigidbody does, to give the object's pose rather
    // than the Bullet frame's.
    position = Gl(t.getOrigin()) - rotation * b.offset;
}

glm::vec3 PhysicsWorld::BodyCenterOfMass(const Rigidbody* rb) const {
    return Gl(impl_->bodies[rb->slot_]->rigid()->getCenterOfMassPosition());
}

// Keeps the nearest of the points found on each collider. out may already be written when false is
// returned: a first collider 2 units away sets it, then a second one containing p ends the search.
bool PhysicsWorld::BodySurfacePoint(const Rigidbody* rb, const glm::vec3& p, glm::vec3& out) const {
    Impl& m = *impl_;
    const BodyRec& b = *m.bodies[rb->slot_];
    float best = std::numeric_limits<float>::infinity();
    for (int slot : b.colliders) {
        ColliderRec& rec = *m.colliders[slot];
        glm::vec3 q;
        if (!m.NearestOnCollider(rec, m.ShapeWorldTransform(rec), p, q)) continue;
        const float d = glm::length(q - p);
        if (d <= 1e-6f) return false;  // inside the body
        if (d < best) {
            best = d;
            out = q;
        }
    }
    // Still infinite when no collider yielded a point.
    return std::isfinite(best);
}

void PhysicsWorld::ApplyBodyForce(Rigidbody* rb, const glm::vec3& force, const glm::vec3* at,
                                  ForceMode mode) {
    BodyRec& b = *impl_->bodies[rb->slot_];
    if (b.kind != BodyKind::Dynamic) return;
    btRigidBody* body = b.rigid();
    const float mass = rb->mass_;
    // The lever arm from the centre of mass, in world axes. Without a point it is zero, so the
    // push adds no spin.
    const btVector3 rel = at ? Bt(*at) - body->getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(Bt(force), rel);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it out. For mass 2, a
            // VelocityChange of 3 becomes an impulse of 6 and changes the speed by 3.
            body->applyForce(Bt(force * mass), rel);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(Bt(force), rel);
            break;
        case ForceMode::VelocityChange:
            body->applyImpulse(Bt(force * mass), rel);
            break;
    }
    impl_->Wake(b);
}

void PhysicsWorld::ApplyBodyTorque(Rigidbody* rb, const glm::vec3& torque, ForceMode mode) {
    BodyRec& b = *impl_->bodies[rb->slot_];
    if (b.kind != BodyKind::Dynamic) return;
    btRigidBody* body = b.rigid();
    const btVector3 t = Bt(torque);
    // Acceleration and VelocityChange ignore the body's inertia: turn them into torque first.
    auto throughInertia = [&](const btVector3& v) {
        const btMatrix3x3& inv = body->getInvInertiaTensorWorld();
        // Torque is inertia times angular acceleration, but Bullet stores the inverse tensor, so
        // it is inverted back: with 0.5 on the diagonal, 3 rad/s² needs a torque of 6. A singular
        // tensor cannot be inverted and gives no torque.
        return inv.determinant() != 0 ? inv.inverse() * v : btVector3(0, 0, 0);
    };
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body->applyTorque(throughInertia(t));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // Added straight to the velocity, with no detour through inertia. The angular factor
            // masks locked axes: a factor of (1, 0, 1) drops the y part.
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    impl_->Wake(b);
}

void PhysicsWorld::MoveBody(Rigidbody* rb, const glm::vec3* position, const glm::quat* rotation) {
    BodyRec& b = *impl_->bodies[rb->slot_];
    // Only records the targets; the body does not move here. The slot is queued while neither
    // target is set, so a position call followed by a rotation call shares one entry, and a later
    // position replaces the earlier one.
    if (!b.hasTargetPosition && !b.hasTargetRotation) impl_->pendingMoves.push_back(rb->slot_);
    if (position) {
        b.targetPosition = *position;
        b.hasTargetPosition = true;
    }
    if (rotation) {
        b.targetRotation = *rotation;
        b.hasTargetRotation = true;
    }
}

void PhysicsWorld::SetBodySleeping(Rigidbody* rb, bool sleep) {
    BodyRec& b = *impl_->bodies[rb->slot_];
    btRigidBody* body = b.rigid();
    if (sleep) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Forced because Bullet's plain setActivationState is ignored on a body whose deactivation
        // is disabled. The velocities are cleared first so the body does not resume its old motion
        // on waking.
        body->forceActivationState(ISLAND_SLEEPING);
    } else {
        impl_->Wake(b);
    }
}

bool PhysicsWorld::BodySleeping(const Rigidbody* rb) const {
    // A body that merely wants to deactivate still counts as awake.
    return impl_->bodies[rb->slot_]->object->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
