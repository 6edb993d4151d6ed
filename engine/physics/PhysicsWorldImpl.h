#pragma once
// Private to engine/physics: the Bullet side of PhysicsWorld, shared by the files that
// implement it (one file per job: PhysicsWorld (settings and layers),
// PhysicsWorldBullet, PhysicsWorldImpl, PhysicsWorldStep, PhysicsWorldQueries,
// PhysicsWorldColliders, PhysicsWorldBodies, PhysicsWorldCharacters; the closed-form coin
// contact is ParallelCylinderAlgorithm). Nothing outside engine/physics includes it, so Bullet
// stays out of the public headers.

#include "engine/core/Object.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ParallelCylinderAlgorithm.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

namespace physics_internal {

inline btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 Gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion Bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat Gl(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

inline bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Bullet's damping multiplies velocity by (1 - d)^dt, ours decays like exp(-drag * t).
inline btScalar DampingFromDrag(float drag) {
    return btScalar(1.0 - std::exp(-static_cast<double>(drag)));
}

// A new touching pair counts once its surfaces are this close (world units). Solid contacts get
// a little slack because the solver parks resting bodies a hair above the surface.
constexpr float kTriggerTouch = 0.0f;
constexpr float kSolidTouch = 0.01f;

// Poses recomputed through the transform hierarchy differ in the last bits; ignore that.
inline bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

enum class BodyKind : std::uint8_t { Static, Trigger, Character, Dynamic, Kinematic };

inline bool IsRigid(BodyKind k) {
    return k == BodyKind::Dynamic || k == BodyKind::Kinematic;
}

// One enabled collider.
struct ColliderRec {
    Collider* collider = nullptr;
    std::uint32_t serial = 0;  // 0 marks a free slot; a new value each time the collider re-joins
    int instanceId = 0;
    int body = -1;   // the BodyRec whose Bullet object carries this shape
    int child = -1;  // index in that body's compound shape, -1 when used directly
    bool trigger = false;
    bool character = false;
    bool sameObject = false;  // attached to a Rigidbody on its own GameObject
    std::unique_ptr<btCollisionShape> shape;
    ColliderShape scaled;    // exact geometry for queries, in the shape frame
    glm::vec3 scale{1.0f};   // lossy scale the shape was built for
    glm::vec3 offset{0.0f};  // scaled centre, in the object's rotated frame
    btTransform local = btTransform::getIdentity();  // shape frame in the body frame (compound)
    std::uint32_t stamp = 0;
    Transform* transform = nullptr;
    int watch = -1;        // the transform's tag in the world's change list
    int nextInWatch = -1;  // the next collider of that transform
    const GameObject* gameObject = nullptr;
    bool shapeStale = false;  // changed while waiting to join: rebuilt when it joins
};

// One Bullet collision object: a static/trigger/character collider of its own, or a rigid body
// with all its solid colliders.
struct BodyRec {
    std::uint32_t serial = 0;
    BodyKind kind = BodyKind::Static;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCompoundShape> compound;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    int watch = -1;        // the transform's tag in the world's change list
    int nextInWatch = -1;  // the next object of that transform
    const GameObject* gameObject = nullptr;  // compared only, never followed
    std::vector<int> colliders;
    glm::vec3 offset{0.0f};  // body frame relative to the object (rotated frame)
    std::uint32_t stamp = 0;
    int owner = -1;  // rigid body whose own colliders this object never meets
    int layer = 0;
    bool inWorld = false;
    bool stepped = false;    // took part in a step: later transform changes are moves
    bool everMoved = false;  // a static collider that has moved: kinematic from now on
    bool movePending = false;
    bool forceResync = false;
    bool hasTargetPosition = false, hasTargetRotation = false;
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 preVelocity{0.0f};
    bool reportedBadPose = false;

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
};

// A pair of colliders that touched during the step; A has the smaller serial.
struct PairEntry {
    std::uint64_t key = 0;
    int a = -1, b = -1;
    std::uint32_t serialA = 0, serialB = 0;
    bool trigger = false;
    float minDistance = 0.0f;
    const btPersistentManifold* manifold = nullptr;
    bool flipped = false;  // the manifold's body0 holds collider B
};

enum class EventType : std::uint8_t { TriggerExit = 0, TriggerEnter = 1, CollisionEnter = 2 };

struct ContactEvent {
    EventType type;
    PairEntry pair;
    int collision = -1;  // index into the collision data for CollisionEnter
};

// Contact details of a collision enter, seen from collider A.
struct CollisionData {
    int count = 0;
    std::array<glm::vec3, Collision::kMaxContacts> point{};
    std::array<glm::vec3, Collision::kMaxContacts> normal{};  // from B toward A
    std::array<float, Collision::kMaxContacts> separation{};
    glm::vec3 impulseOnA{0.0f};
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
};

}  // namespace physics_internal

// Only the physics implementation files include this header.
using namespace physics_internal;

struct PhysicsWorld::Impl {
    // Keeps testing trigger pairs even while both sides sleep, so a resting body stays "inside".
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
        // A pair with a trigger side gets its test wrapped so it is skipped while nothing moves.
        btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* w0,
                                            const btCollisionObjectWrapper* w1,
                                            btPersistentManifold* shared,
                                            ebtDispatcherQueryType type) override;
    };

    // Decides which pairs the broadphase keeps: the layer matrix, no pairs inside one body,
    // triggers only against something that can move, solids only with a dynamic body.
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    // Applies a changed layer matrix to the broadphase in one pass over its pairs and boxes
    // (re-adding every object instead costs a pass over all pairs per object).
    void RejudgePairs();

    explicit Impl(PhysicsWorld* o);
    ~Impl();

    // Bullet hands pair algorithms out of a pool whose slots fit its own largest algorithm; the
    // slots are made large enough for ours too (on 32-bit targets Bullet's are the smaller).
    static btDefaultCollisionConstructionInfo ConfigurationInfo();

    // Bullet's per-step passes over every collision object, limited to the objects that can take
    // part: rigid bodies and the colliders moved for this step. Every other object is a collider
    // this world keeps asleep, which those passes skip anyway; the objects that remain are
    // visited in Bullet's own order, so the step's results do not change.
    // The island pass numbers only the objects that are neither static nor kinematic, all of
    // them rigid bodies, so it needs to see only those; the colliders keep the tags they were
    // made with (no island), which is what a pass over them would give them again.
    struct IslandManager : btSimulationIslandManager {
        Impl* impl = nullptr;
        void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
        void storeIslandActivationState(btCollisionWorld* world) override;
    };
    struct World : btDiscreteDynamicsWorld {
        World(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
              btCollisionConfiguration* c);
        World(const World&) = delete;
        World& operator=(const World&) = delete;
        Impl* impl = nullptr;
        IslandManager islands;
        void updateAabbs() override;
        void saveKinematicState(btScalar timeStep) override;
    };
    // For the step, in Bullet's array order: the rigid bodies in Bullet's world, and those
    // with the colliders moved for the step.
    std::vector<btCollisionObject*> stepRigid, stepObjects;
    bool inBulletStep = false;  // inside stepSimulation, between the sync and the write-back
    void CollectStepObjects();

    PhysicsWorld* owner;
    btDefaultCollisionConfiguration config{ConfigurationInfo()};
    ParallelCylinderAlgorithm::CreateFunc cylinders;
    ParallelCylinderAlgorithm::CreateFunc cylinderBox, boxCylinder;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world;
    PairFilter filter;
    btEmptyShape emptyShape;
    btSphereShape pointShape{0.0f};
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<int> freeColliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<int> freeBodies;
    std::uint32_t nextSerial = 1;
    std::array<std::uint32_t, 32> layerMasks{};
    bool layersChanged = false;
    int liveColliders = 0;
    int liveRigidbodies = 0;
    bool stepping = false;

    // Scratch space kept between calls so queries and steps do not allocate.
    std::vector<const btDbvtNode*> stack;
    std::vector<std::pair<int, Collider*>> overlapScratch;
    std::vector<RaycastHit> rayScratch;
    std::vector<PairEntry> current, touching, nextTouching;
    std::vector<ContactEvent> events, eventScratch;
    std::vector<CollisionData> collisionData;
    std::vector<Ref<Component>> receivers;
    std::vector<int> movingBodies;
    std::vector<int> pendingMoves;
    // The slots of rigid bodies, in slot order, so writing poses back skips every other object;
    // rebuilt after a body slot is taken or freed.
    std::vector<int> rigidSlots;
    bool rigidSlotsStale = true;

    // ---- lookups --------------------------------------------------------------------------------

    BodyRec* BodyOf(const btCollisionObject* o) const {
        const int i = o->getUserIndex();
        if (i < 0 || i >= static_cast<int>(bodies.size())) return nullptr;
        BodyRec* b = bodies[i].get();
        return b && b->serial != 0 ? b : nullptr;
    }

    ColliderRec* Live(int slot, std::uint32_t serial) const {
        if (slot < 0 || slot >= static_cast<int>(colliders.size())) return nullptr;
        ColliderRec* c = colliders[slot].get();
        return c && c->serial == serial && c->collider ? c : nullptr;
    }

    int ColliderAt(const BodyRec& b, int index) const {
        if (b.colliders.empty()) return -1;
        if (!b.compound) return b.colliders[0];
        return index >= 0 && index < static_cast<int>(b.colliders.size()) ? b.colliders[index] : -1;
    }

    // Something that can move into a trigger: bodies, controllers, colliders that have moved
    // since they joined, and triggers riding on a rigid body.
    bool Mobile(const BodyRec& b) const {
        if (b.kind != BodyKind::Static && b.kind != BodyKind::Trigger) return true;
        return b.everMoved || b.owner >= 0;
    }

    bool ShouldPair(const BodyRec& a, const BodyRec& b) const {
        if (&a == &b) return false;
        if (a.owner >= 0 && a.owner == b.owner) return false;
        if (a.gameObject == b.gameObject) return false;  // two colliders of one object never meet
        if (a.colliders.empty() || b.colliders.empty()) return false;
        if (!((layerMasks[a.layer] >> b.layer) & 1u)) return false;
        if (a.kind == BodyKind::Trigger || b.kind == BodyKind::Trigger)
            return Mobile(a) || Mobile(b);
        return a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
    }

    bool LayersMeet(int a, int b) const { return (layerMasks[a] >> b) & 1u; }

    // The rigid body an object moves with: itself, or the body a trigger rides on.
    Rigidbody* RigidbodyOf(const BodyRec& b) const {
        if (IsRigid(b.kind)) return b.rigidbody;
        return b.owner >= 0 && bodies[b.owner]->serial ? bodies[b.owner]->rigidbody : nullptr;
    }

    // World transform of a collider's shape frame as the simulation has it.
    btTransform ShapeWorldTransform(const ColliderRec& rec) const {
        const BodyRec& b = *bodies[rec.body];
        const btTransform& t = b.object->getWorldTransform();
        return rec.child >= 0 ? t * rec.local : t;
    }

    // ---- slots (PhysicsWorldImpl.cpp) -----------------------------------------------------------

    int AllocCollider();
    int AllocBody();

    // ---- shapes (PhysicsWorldImpl.cpp) ----------------------------------------------------------

    std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) const;
    // (Re)builds a collider's Bullet shape and cached geometry from its component.
    void BuildColliderShape(ColliderRec& rec);

    // ---- placing objects (PhysicsWorldImpl.cpp) -------------------------------------------------

    btTransform FrameFromTransform(const BodyRec& b) const;
    void Place(BodyRec& b, const btTransform& frame, bool teleport);
    void ReadStamp(BodyRec& b);
    void AddToWorld(BodyRec& b);
    // Bodies resting on something that leaves the world must not sleep on in mid-air.
    void WakeTouching(const btCollisionObject* o);
    void RemoveFromWorld(BodyRec& b);
    // Re-inserting makes the broadphase ask the pair filter again.
    void Readd(BodyRec& b);
    void ApplyMaterial(BodyRec& b);

    // ---- standalone colliders (PhysicsWorldImpl.cpp) --------------------------------------------

    void CreateStandalone(int cslot, int ownerBody, const btTransform* frame, int layer);
    void DestroyBody(int bslot);

    // ---- rigid bodies (PhysicsWorldImpl.cpp) ----------------------------------------------------

    Rigidbody* FindRigidbody(const Collider* c) const;
    btTransform RelativeToBody(const ColliderRec& rec, const BodyRec& b) const;
    void ApplyGravity(BodyRec& b);
    void ApplyMass(BodyRec& b);
    void ApplyBodySettings(BodyRec& b);
    void Wake(BodyRec& b);
    // Gives a rigid body the shape of its current solid colliders, keeping its object's pose.
    // Uses only cached data, so it is safe while components are being torn down.
    void RebuildBody(BodyRec& b);
    void Attach(int bslot, int cslot);

    // ---- queries (PhysicsWorldQueries.cpp) ------------------------------------------------------

    // Visits every broadphase proxy whose box meets [lo, hi], without allocating.
    template <typename F>
    void ForEachProxy(const btVector3& lo, const btVector3& hi, F&& visit) {
        if (!pendingJoins.empty()) FlushJoins(false);
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (const btDbvt& tree : broadphase.m_sets) {
            if (!tree.m_root) continue;
            stack.clear();
            stack.push_back(tree.m_root);
            while (!stack.empty()) {
                const btDbvtNode* n = stack.back();
                stack.pop_back();
                if (!Intersect(n->volume, box)) continue;
                if (n->isinternal()) {
                    stack.push_back(n->childs[0]);
                    stack.push_back(n->childs[1]);
                } else {
                    const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
                    visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                }
            }
        }
    }

    // Signed distance from a point to a convex shape's surface (margins ignored), and the
    // nearest surface point. Negative inside.
    float PointToConvex(const btConvexShape* shape, const btTransform& frame, const btVector3& p,
                        btVector3& nearest);
    // Nearest point of a collider (at its simulated pose) to p, and whether p lies inside.
    bool NearestOnCollider(ColliderRec& rec, const btTransform& frame, const glm::vec3& p,
                           glm::vec3& out);

    bool HitsTriggers(QueryTriggerInteraction q) const {
        if (q == QueryTriggerInteraction::UseGlobal) return owner->settings_.queriesHitTriggers;
        return q == QueryTriggerInteraction::Collide;
    }

    struct RayCollector;

    // ---- transforms that changed (PhysicsWorldStep.cpp) -----------------------------------------
    // Every collider's and object's transform is watched; the sync visits only the records of
    // transforms listed since it last ran, plus the bodies that need a visit whatever their
    // transform did (new ones, forced re-reads, moves waiting for a step), in slot order as a
    // pass over every record would.

    Transform::ChangeList changes;
    // The records of one watched transform, as lists threaded through the records (no
    // allocation when colliders come and go).
    struct WatchUsers {
        int firstCollider = -1, firstBody = -1;
    };
    std::vector<WatchUsers> watchUsers;  // by tag
    // Records whose transform another list watches: visited every sync.
    std::vector<int> unwatchedColliders, unwatchedBodies;

    std::vector<Transform*> changedScratch;
    std::vector<int> syncColliders, syncBodies;
    std::vector<int> bodyVisits;  // bodies the next sync visits anyway
    int WatchTransform(Transform* t) { return changes.Watch(t); }
    void AddWatchUser(int tag, bool body, int slot);
    void RemoveWatchUser(int tag, bool body, int slot);
    void VisitBodyNextSync(int bslot) { bodyVisits.push_back(bslot); }
    static void SortUnique(std::vector<int>& slots);
    void RefreshRigidSlots();

    // ---- stepping and contacts (PhysicsWorldStep.cpp) -------------------------------------------

    void MarkMoving(BodyRec& b);
    void Sync(bool forStep);
    void WriteBack();
    void GatherContacts();
    void Deliver();
    void DeliverSide(const ContactEvent& e, bool sideA);
    void FillCollision(const PairEntry& e, CollisionData& d) const;

    // A collider's new shape or scale (PhysicsWorldImpl.cpp).
    void RebuildColliderShape(ColliderRec& rec);

    // ---- joining Bullet's world late (PhysicsWorldColliders.cpp) -------------------------------
    // Inside a collider batch, a static, trigger or character collider enabled now joins Bullet's
    // world at the end of the batch (or the next step, transform sync or query), with the shape,
    // role, layer and pose it has by then. Building a level sets sizes, centres and roles right
    // after enabling each collider; joining at once would move or re-insert its broadphase entry
    // for each of those changes.

    struct PendingJoin {
        int body = -1;
        std::uint32_t serial = 0;
    };
    std::vector<PendingJoin> pendingJoins;
    int joinBatchDepth = 0;
    void DeferJoin(int bslot);
    // True while the collider's object waits in a batch: shape changes then only mark it.
    bool WaitingToJoin(const ColliderRec& rec) const {
        return joinBatchDepth > 0 && rec.body >= 0 && !bodies[rec.body]->inWorld &&
               !IsRigid(bodies[rec.body]->kind);
    }
    // Builds a shape left stale by changes made while waiting.
    void RefreshStaleShape(ColliderRec& rec) {
        if (rec.shapeStale) RebuildColliderShape(rec);
    }
    // Adds the waiting bodies in the order they were enabled. With readPoses, each first takes
    // its transform's current pose and layer (what the next sync would give it).
    void FlushJoins(bool readPoses);

    // ---- rigid body lookup (PhysicsWorldBodies.cpp) --------------------------------------------
    // Objects carrying a Rigidbody registered here, so finding a collider's body asks only those
    // objects for their components.
    std::unordered_map<const GameObject*, int> rigidObjects;

    // ---- convex hulls already computed (PhysicsWorldImpl.cpp) ----------------------------------
    // A level played again (or the same block mesh used many times) asks for the same hull
    // points; Bullet's hull reduction is the dearest part of a collider, so its result is kept.
    struct HullKey {
        std::vector<glm::vec3> points;
        // Bit for bit, as the hash: -0 and 0 are different inputs to Bullet.
        bool operator==(const HullKey& o) const {
            return points.size() == o.points.size() &&
                   std::memcmp(points.data(), o.points.data(),
                               points.size() * sizeof(glm::vec3)) == 0;
        }
    };
    struct HullKeyHash {
        std::size_t operator()(const HullKey& k) const;
    };
    struct HullResult {
        std::vector<btVector3> points;  // the reduced hull
        btVector3 aabbMin, aabbMax;     // the local box Bullet cached from the full point set
    };
    static constexpr std::size_t kMaxCachedHulls = 4096;
    mutable std::unordered_map<HullKey, HullResult, HullKeyHash> hullCache;
    std::unique_ptr<btCollisionShape> MakeHullShape(const ColliderShape& s) const;

    // ---- character controllers (PhysicsWorldCharacters.cpp) -------------------------------------

    struct SweepCollector;
};

}  // namespace engine
