/*
 * Wraps another collision algorithm and skips its contact test while both sides keep the pose and
 * shape they had when it last ran. Each processCollision compares the two sides with stored
 * snapshots, runs the inner algorithm on any difference, then takes new snapshots. The other calls
 * are forwarded, so the manifolds reported are the inner algorithm's own.
 */
#include "engine/physics/TriggerPairAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletCollisionCommon.h>

namespace engine::physics_internal {

namespace {
void PoseOf(const btTransform& t, float* out) {
    const btMatrix3x3& b = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 3 + c] = b[r][c];
    for (int i = 0; i < 3; ++i) out[9 + i] = t.getOrigin()[i];
}
}  // namespace

void TriggerPairAlgorithm::Side::Read(const btCollisionObjectWrapper* w) {
    PoseOf(w->getWorldTransform(), pose);
    shape = w->getCollisionShape();
}

// Compares exactly, without a tolerance: slow drift cannot add up unnoticed, and a NaN in the pose
// never matches, so the test runs again.
bool TriggerPairAlgorithm::Side::Same(const btCollisionObjectWrapper* w) const {
    if (w->getCollisionShape() != shape) return false;
    float now[12];
    PoseOf(w->getWorldTransform(), now);
    for (int i = 0; i < 12; ++i)
        if (now[i] != pose[i]) return false;
    return true;
}

TriggerPairAlgorithm::TriggerPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                           btCollisionAlgorithm* inner)
    : btCollisionAlgorithm(ci), inner_(inner) {}

TriggerPairAlgorithm::~TriggerPairAlgorithm() {
    if (inner_) {
        // The memory belongs to the dispatcher, so the destructor is called by hand before the
        // block is handed back; delete would be wrong here.
        inner_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(inner_);
    }
}

void TriggerPairAlgorithm::processCollision(const btCollisionObjectWrapper* w0,
                                            const btCollisionObjectWrapper* w1,
                                            const btDispatcherInfo& info, btManifoldResult* out) {
    if (!inner_) return;
    if (ran_ && side0_.Same(w0) && side1_.Same(w1)) return;
    inner_->processCollision(w0, w1, info, out);
    side0_.Read(w0);
    side1_.Read(w1);
    ran_ = true;
}

btScalar TriggerPairAlgorithm::calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b,
                                                     const btDispatcherInfo& info,
                                                     btManifoldResult* out) {
    // Without an inner algorithm the fraction 1 means no hit within the step.
    return inner_ ? inner_->calculateTimeOfImpact(a, b, info, out) : btScalar(1);
}

void TriggerPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (inner_) inner_->getAllContactManifolds(manifolds);
}

}  // namespace engine::physics_internal
