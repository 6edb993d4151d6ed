#pragma once
// Private to engine/physics (Bullet types; no public header includes it): the contact between two
// cylinders whose axes are parallel.

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btCollisionObject;
class btPersistentManifold;

namespace engine::physics_internal {

// Contacts between two cylinders whose axes are parallel (coins against pins and each other on
// the Plinko board) in closed form: a line contact along the shared length, reported as its
// two end points, or as its middle point when neither side can tilt off the shared axis. The same
// closed form serves a cylinder side-on to a box face (coins against the board's walls and
// slots) when neither can tilt or slide along the axis. Bullet's
// general convex algorithm (iterative GJK on curved shapes, by far the largest cost of a board full
// of coins) still handles caps, corners and tilted axes.
class ParallelCylinderAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    ParallelCylinderAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                              const btCollisionObjectWrapper* w0,
                              const btCollisionObjectWrapper* w1,
                              btCollisionAlgorithmCreateFunc* general);
    ~ParallelCylinderAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Registered for cylinder pairs; `general` is the algorithm it falls back on.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* general = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* w0,
                                                       const btCollisionObjectWrapper* w1) override;
    };

private:
    // True when the object can turn its cylinder's axis away from `axis` (a moving body whose
    // angular factor leaves a turn across the axis free).
    static bool CanTilt(const btCollisionObject* object, const btVector3& axis);
    // True when the object can move along `axis` (a moving body whose linear factor leaves it
    // free).
    static bool CanSlide(const btCollisionObject* object, const btVector3& axis);
    // Adds the one point of a contact that needs no more, dropping every other cached point.
    static void AddOnlyPoint(btManifoldResult* out, const btVector3& normalOnB,
                             const btVector3& pointOnB, btScalar distance);
    // A cylinder against a box one of whose axes runs along the cylinder's, when neither can
    // tilt or slide along it: a circle against a rectangle (handled here, touching or not).
    static bool BoxContact(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                           btManifoldResult* out);
    // True when the pair is side by side with parallel axes (handled here, touching or not).
    static bool SideContact(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                            btManifoldResult* out);

    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithm* fallback_ = nullptr;
    btCollisionAlgorithmCreateFunc* general_;
};

}  // namespace engine::physics_internal
