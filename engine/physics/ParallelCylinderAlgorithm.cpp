#include "engine/physics/ParallelCylinderAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace engine::physics_internal {

// Bullet hands out algorithm memory from a pool sized for its own largest pair algorithm.
static_assert(sizeof(ParallelCylinderAlgorithm) <= sizeof(btConvexConvexAlgorithm));

ParallelCylinderAlgorithm::ParallelCylinderAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                     const btCollisionObjectWrapper* w0,
                                                     const btCollisionObjectWrapper* w1,
                                                     btCollisionAlgorithmCreateFunc* general)
    : btActivatingCollisionAlgorithm(ci, w0, w1), general_(general) {
    manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
}

ParallelCylinderAlgorithm::~ParallelCylinderAlgorithm() {
    if (fallback_) {
        fallback_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(fallback_);
    }
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void ParallelCylinderAlgorithm::processCollision(const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1,
                                                 const btDispatcherInfo& info,
                                                 btManifoldResult* out) {
    if (!manifold_) return;
    out->setPersistentManifold(manifold_);
    const bool boxes = w0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE ||
                       w1->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (boxes ? BoxContact(w0, w1, out) : SideContact(w0, w1, out)) {
        out->refreshContactPoints();
        return;
    }
    if (!fallback_) {
        // The general algorithm shares our manifold, so switching keeps warm-started points.
        btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 1);
        ci.m_manifold = manifold_;
        fallback_ = general_->CreateCollisionAlgorithm(ci, w0, w1);
    }
    fallback_->processCollision(w0, w1, info, out);
    // Bullet's general algorithm refreshes only a manifold of its own: drop the points that
    // moved apart here, or they would keep pushing.
    out->refreshContactPoints();
}

void ParallelCylinderAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* ParallelCylinderAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
    const btCollisionObjectWrapper* w1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ParallelCylinderAlgorithm));
    return new (mem) ParallelCylinderAlgorithm(ci, w0, w1, general);
}

bool ParallelCylinderAlgorithm::CanTilt(const btCollisionObject* object, const btVector3& axis) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body || body->isStaticOrKinematicObject()) return false;
    // The body turns about the world axes its angular factor leaves free; it can tilt the axis
    // when a free direction has a part across it (the factor projected on the plane across the
    // axis is not zero).
    const btVector3& f = body->getAngularFactor();
    const btScalar across = f.x() * (1 - axis.x() * axis.x()) + f.y() * (1 - axis.y() * axis.y()) +
                            f.z() * (1 - axis.z() * axis.z());
    return across > btScalar(1e-6);
}

bool ParallelCylinderAlgorithm::CanSlide(const btCollisionObject* object, const btVector3& axis) {
    const btRigidBody* body = btRigidBody::upcast(object);
    if (!body || body->isStaticOrKinematicObject()) return false;
    const btVector3& f = body->getLinearFactor();
    return f.x() * axis.x() * axis.x() + f.y() * axis.y() * axis.y() + f.z() * axis.z() * axis.z() >
           btScalar(1e-6);
}

void ParallelCylinderAlgorithm::AddOnlyPoint(btManifoldResult* out, const btVector3& normalOnB,
                                             const btVector3& pointOnB, btScalar distance) {
    // The manifold keeps only this point (its cached impulse carries over); older points left
    // behind by rolling would add the same push again at stale places.
    const btVector3 mid = pointOnB + normalOnB * (distance * btScalar(0.5));
    btPersistentManifold* m = out->getPersistentManifold();
    int keep = -1;
    btScalar best = m->getContactBreakingThreshold() * m->getContactBreakingThreshold();
    for (int k = 0; k < m->getNumContacts(); ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        const btScalar d2 =
            ((p.m_positionWorldOnA + p.m_positionWorldOnB) * btScalar(0.5) - mid).length2();
        if (d2 < best) {
            best = d2;
            keep = k;
        }
    }
    for (int k = m->getNumContacts() - 1; k >= 0; --k)
        if (k != keep) m->removeContactPoint(k);
    out->addContactPoint(normalOnB, pointOnB, distance);
    if (m->getNumContacts() > 1) m->removeContactPoint(0);
}

bool ParallelCylinderAlgorithm::BoxContact(const btCollisionObjectWrapper* w0,
                                           const btCollisionObjectWrapper* w1,
                                           btManifoldResult* out) {
    const bool boxFirst = w0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* wc = boxFirst ? w1 : w0;
    const btCollisionObjectWrapper* wb = boxFirst ? w0 : w1;
    const auto* cyl = static_cast<const btCylinderShape*>(wc->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(wb->getCollisionShape());
    const btTransform& tc = wc->getWorldTransform();
    const btTransform& tb = wb->getWorldTransform();
    const btVector3 axis = tc.getBasis().getColumn(cyl->getUpAxis());
    // The box axis the cylinder's axis runs along; the other two span the plane of the circle.
    int k = -1;
    for (int i = 0; i < 3; ++i)
        if (std::abs(tb.getBasis().getColumn(i).dot(axis)) >= btScalar(1.0 - 1e-6)) k = i;
    if (k < 0) return false;
    const btCollisionObject* co = wc->getCollisionObject();
    const btCollisionObject* bo = wb->getCollisionObject();
    // Only a pair that can neither tilt nor slide along the axis reduces to a circle against a
    // rectangle.
    if (CanTilt(co, axis) || CanTilt(bo, axis) || CanSlide(co, axis) || CanSlide(bo, axis))
        return false;
    const btVector3 half = box->getHalfExtentsWithMargin();
    const btScalar h = cyl->getHalfExtentsWithMargin()[cyl->getUpAxis()];
    const btScalar r = cyl->getRadius();
    const btVector3 local = tb.invXform(tc.getOrigin());  // cylinder centre in the box frame
    const btScalar along = local[k];
    if (h + half[k] - std::abs(along) <= 0) return false;  // beyond the box's end faces
    const int u = (k + 1) % 3, v = (k + 2) % 3;
    const btScalar cu = local[u], cv = local[v];
    btScalar qu = std::clamp(cu, -half[u], half[u]), qv = std::clamp(cv, -half[v], half[v]);
    btVector3 n(0, 0, 0);  // from the box toward the cylinder, box frame
    btScalar distance;
    const btScalar du = cu - qu, dv = cv - qv;
    const btScalar outside = std::sqrt(du * du + dv * dv);
    if (outside > btScalar(1e-6)) {
        n[u] = du / outside;
        n[v] = dv / outside;
        distance = outside - r;
    } else {
        // Centre inside the rectangle: out through the nearest side.
        const btScalar pu = half[u] - std::abs(cu), pv = half[v] - std::abs(cv);
        if (pu < pv) {
            n[u] = cu < 0 ? -1 : 1;
            qu = n[u] * half[u];
            distance = -pu - r;
        } else {
            n[v] = cv < 0 ? -1 : 1;
            qv = n[v] * half[v];
            distance = -pv - r;
        }
    }
    if (distance > out->getPersistentManifold()->getContactBreakingThreshold() &&
        out->getPersistentManifold()->getNumContacts() == 0)
        return true;  // apart, nothing cached
    // The middle of the length the two share along the axis.
    const btScalar lo = std::max(-half[k], along - h), hi = std::min(half[k], along + h);
    btVector3 q(0, 0, 0);
    q[u] = qu;
    q[v] = qv;
    q[k] = (lo + hi) * btScalar(0.5);
    const btVector3 normal = tb.getBasis() * n;
    const btVector3 onBox = tb(q);
    if (boxFirst) {
        AddOnlyPoint(out, -normal, onBox + normal * distance, distance);  // B is the cylinder
    } else {
        AddOnlyPoint(out, normal, onBox, distance);
    }
    return true;
}

bool ParallelCylinderAlgorithm::SideContact(const btCollisionObjectWrapper* w0,
                                            const btCollisionObjectWrapper* w1,
                                            btManifoldResult* out) {
    const auto* c0 = static_cast<const btCylinderShape*>(w0->getCollisionShape());
    const auto* c1 = static_cast<const btCylinderShape*>(w1->getCollisionShape());
    const btTransform& t0 = w0->getWorldTransform();
    const btTransform& t1 = w1->getWorldTransform();
    const btVector3 a0 = t0.getBasis().getColumn(c0->getUpAxis());
    const btVector3 a1 = t1.getBasis().getColumn(c1->getUpAxis());
    if (std::abs(a0.dot(a1)) < btScalar(1.0 - 1e-6)) return false;
    const btScalar h0 = c0->getHalfExtentsWithMargin()[c0->getUpAxis()];
    const btScalar h1 = c1->getHalfExtentsWithMargin()[c1->getUpAxis()];
    const btScalar r0 = c0->getRadius(), r1 = c1->getRadius();
    const btVector3 d = t0.getOrigin() - t1.getOrigin();
    const btScalar along = d.dot(a1);
    const btVector3 radial = d - a1 * along;
    const btScalar rho = radial.length();
    const btScalar shared = h0 + h1 - std::abs(along);
    if (shared <= 0 || rho < btScalar(1e-6)) return false;  // cap to cap, or concentric
    const btScalar distance = rho - r0 - r1;
    // Apart with nothing cached to let go of: no point would be added (most pairs of a
    // packed board are neighbours whose boxes touch while their rims do not).
    if (distance > out->getPersistentManifold()->getContactBreakingThreshold() &&
        out->getPersistentManifold()->getNumContacts() == 0)
        return true;
    const bool flat =
        !CanTilt(w0->getCollisionObject(), a1) && !CanTilt(w1->getCollisionObject(), a1);
    // Pushed out more cheaply along the axis, unless neither side can move along it.
    if (-distance > shared &&
        (!flat || CanSlide(w0->getCollisionObject(), a1) || CanSlide(w1->getCollisionObject(), a1)))
        return false;
    const btVector3 normal = radial / rho;  // on B, toward A
    const btScalar lo = std::max(-h1, along - h0), hi = std::min(h1, along + h0);
    const btVector3 surface = t1.getOrigin() + normal * r1;
    if (flat) {
        // Neither side can turn off the shared axis: a line contact pushes and rubs exactly like
        // one point at its middle, at half the solver's work. The manifold keeps only that
        // point (its cached impulse carries over); older points left behind by rolling would
        // add the same push again at stale places.
        AddOnlyPoint(out, normal, surface + a1 * ((lo + hi) * btScalar(0.5)), distance);
        return true;
    }
    out->addContactPoint(normal, surface + a1 * lo, distance);
    if (hi - lo > btScalar(1e-4)) out->addContactPoint(normal, surface + a1 * hi, distance);
    return true;
}

}  // namespace engine::physics_internal
