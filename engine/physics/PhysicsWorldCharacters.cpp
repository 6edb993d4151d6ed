// Character controller operations: swept moves, pushing out of overlaps, placing.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/CharacterController.h"
#include "engine/scene/Transform.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

namespace engine {

// Nearest solid hit of a swept capsule, ignoring the controller itself, triggers, what the
// layer matrix keeps apart, and surfaces the motion leaves.
struct PhysicsWorld::Impl::SweepCollector : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld::Impl* m = nullptr;
    const BodyRec* self = nullptr;
    // Unit length, so the dot product in addSingleResult is the cosine of the angle to the motion.
    btVector3 direction;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRec* b = m->BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // A rigid body without colliders carries just the empty placeholder shape, so there is
        // nothing to hit.
        if (!b || b == self || b->kind == BodyKind::Trigger || b->colliders.empty()) return false;
        // An owner of -1 means no owner; without the range check two unrelated ownerless bodies
        // would count as siblings.
        if (self->owner >= 0 && b->owner == self->owner) return false;
        return m->LayersMeet(self->layer, b->layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Head-on contact gives -1 and is kept; sliding along a floor gives about 0 and is
        // dropped. Otherwise the floor a capsule rests on would stop it at fraction 0. Returning
        // the current fraction leaves the search range as it was.
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;  // grazing or moving away
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n.normalized();
            point = r.m_hitPointLocal;
        }
        return m_closestHitFraction;
    }
};

// Sweeps the upright capsule from one centre position along motion. It writes hit only when it
// returns true; an unregistered controller or a motion under 1e-7, too short to divide by, counts
// as no hit.
bool PhysicsWorld::SweepCharacter(const CharacterController* cc, const glm::vec3& from,
                                  const glm::vec3& motion, SweepHit& hit) {
    Impl& m = *impl_;
    const float length = glm::length(motion);
    if (cc->slot_ < 0 || length < 1e-7f) return false;
    // Colliders registered in an open batch are not in Bullet's world yet, and the sweep would
    // pass through them. Their poses are not read again here.
    if (!m.pendingJoins.empty()) m.FlushJoins(false);
    const ColliderRec& rec = *m.colliders[cc->slot_];
    const auto* shape = static_cast<const btConvexShape*>(rec.shape.get());
    Impl::SweepCollector cb;
    cb.m = &m;
    cb.self = m.bodies[rec.body].get();
    cb.direction = Bt(motion / length);
    const btTransform a(btQuaternion::getIdentity(), Bt(from));
    const btTransform b(btQuaternion::getIdentity(), Bt(from + motion));
    m.world.convexSweepTest(shape, a, b, cb);
    // The closest fraction starts at 1 and a hit must be below it, so contact exactly at the end
    // of the motion is not reported.
    if (!cb.hasHit()) return false;
    // A fraction of 0.25 over a motion 2 units long is a distance of 0.5.
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * length;
    hit.normal = Gl(cb.normal);
    hit.point = Gl(cb.point);
    return true;
}

// Finds the deepest overlap, moves out of that one alone, then measures again, for at most four
// rounds. True means position was changed, not that it is free of overlaps; the caller places the
// character itself.
bool PhysicsWorld::DepenetrateCharacter(const CharacterController* cc, glm::vec3& position) {
    Impl& m = *impl_;
    if (cc->slot_ < 0) return false;
    if (!m.pendingJoins.empty()) m.FlushJoins(false);
    const ColliderRec& rec = *m.colliders[cc->slot_];
    const BodyRec& self = *m.bodies[rec.body];
    const auto* capsule = static_cast<const btConvexShape*>(rec.shape.get());
    bool moved = false;
    for (int iteration = 0; iteration < 4; ++iteration) {
        const btTransform at(btQuaternion::getIdentity(), Bt(position));
        btVector3 lo, hi;
        capsule->getAabb(at, lo, hi);
        btVector3 push(0, 0, 0);
        // Overlap distances are negative, so the deepest is the smallest, and starting from zero
        // ignores shapes that are merely near.
        float deepest = 0.0f;
        m.ForEachProxy(lo, hi, [&](const btCollisionObject* o) {
            const BodyRec* b = m.BodyOf(o);
            if (!b || b == &self || b->kind == BodyKind::Trigger) return;
            if (self.owner >= 0 && b->owner == self.owner) return;
            if (!m.LayersMeet(self.layer, b->layer)) return;
            for (int slot : b->colliders) {
                ColliderRec& other = *m.colliders[slot];
                // MakeShape gives this kind a btEmptyShape, which is not convex, so the cast below
                // would be invalid.
                if (other.scaled.kind == ShapeKind::None) continue;
                btGjkPairDetector gjk(capsule, static_cast<const btConvexShape*>(other.shape.get()),
                                      &m.simplex, &m.epa);
                btGjkPairDetector::ClosestPointInput in;
                in.m_transformA = at;
                in.m_transformB = m.ShapeWorldTransform(other);
                btPointCollector out;
                gjk.getClosestPoints(in, out, nullptr);
                if (out.m_hasResult && out.m_distance < deepest) {
                    deepest = out.m_distance;
                    // The normal points from the other shape towards the capsule: a distance of
                    // -0.02 with an upward normal lifts it by 0.02.
                    push = out.m_normalOnBInWorld * -out.m_distance;
                }
            }
        });
        // Overlaps under 0.0001 count as resting contact. With no overlap at all, deepest is 0 and
        // the first round ends here.
        if (deepest > -1e-4f) break;
        position += Gl(push);
        moved = true;
    }
    return moved;
}

void PhysicsWorld::PlaceCharacter(CharacterController* cc, const glm::vec3& position) {
    Impl& m = *impl_;
    if (cc->slot_ < 0) return;
    const ColliderRec& rec = *m.colliders[cc->slot_];
    BodyRec& b = *m.bodies[rec.body];
    Transform* t = b.transform;
    const glm::quat r = t->rotation();
    // The inverse of FrameFromTransform: with an unrotated offset of (0, 1, 0), a capsule centre
    // at height 5 puts the transform at height 4.
    t->SetPosition(position - r * b.offset);
    m.Place(b, btTransform(btQuaternion::getIdentity(), Bt(position)), true);
    // Taken after SetPosition, so that the next sync does not mistake this move for an outside
    // one.
    m.ReadStamp(b);
    if (b.stepped) {
        b.movePending = true;
        m.VisitBodyNextSync(rec.body);
    }
}

}  // namespace engine
