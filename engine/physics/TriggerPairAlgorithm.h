#pragma once
// Private to engine/physics (Bullet types; no public header includes it): the contact test of a
// pair with a trigger on one side, run again only once either side has moved.

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <LinearMath/btTransform.h>

class btCollisionShape;
class btCollisionObjectWrapper;

namespace engine::physics_internal {

// A trigger only reports whether it touches, so a pair whose two sides sit exactly where they
// sat at the last test (a pickup resting on the road, a gate next to a parked runner) has the
// same answer as then: its contact points stay as they are and the test is skipped. A move, a
// turn or a new shape runs the wrapped algorithm as before. Only pairs of single shapes are
// wrapped: a body of several parts keeps its pose while a part moves inside it, so its parts are
// wrapped one by one instead.
class TriggerPairAlgorithm final : public btCollisionAlgorithm {
public:
    /// Takes ownership of `inner`, the algorithm the pair's shapes would use on their own.
    TriggerPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithm* inner);
    ~TriggerPairAlgorithm() override;

    /// Runs the wrapped algorithm unless neither side has moved since its last run.
    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    /// Forwards to the wrapped algorithm.
    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b,
                                   const btDispatcherInfo& info, btManifoldResult* out) override;
    /// Forwards to the wrapped algorithm.
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    // Exactly what one side looked like at the last run: pose and shape.
    struct Side {
        float pose[12] = {};
        const btCollisionShape* shape = nullptr;
        void Read(const btCollisionObjectWrapper* w);
        bool Same(const btCollisionObjectWrapper* w) const;
    };

    btCollisionAlgorithm* inner_;
    Side side0_, side1_;
    bool ran_ = false;
};

}  // namespace engine::physics_internal
