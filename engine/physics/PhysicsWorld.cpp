#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
namespace {

btVector3 Bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 Gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat Gl(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Two touching surfaces use the average of their values, so neither side's material wins.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Bullet's damping multiplies velocity by (1 - d)^dt, ours decays like exp(-drag * t).
btScalar DampingFromDrag(float drag) {
    return btScalar(1.0 - std::exp(-static_cast<double>(drag)));
}

// A new touching pair counts once its surfaces are this close (world units). Solid contacts get
// a little slack because the solver parks resting bodies a hair above the surface.
constexpr float kTriggerTouch = 0.0f;
constexpr float kSolidTouch = 0.01f;

// Poses recomputed through the transform hierarchy differ in the last bits; ignore that.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

enum class BodyKind : std::uint8_t { Static, Trigger, Character, Dynamic, Kinematic };

bool IsRigid(BodyKind k) {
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
    const GameObject* gameObject = nullptr;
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

// Contacts between two cylinders whose axes are parallel (coins against pins and each other on
// the Plinko board) in closed form: a line contact along the shared length, reported as its
// two end points. Bullet's general convex algorithm (iterative GJK on curved shapes, by far the
// largest cost of a board full of coins) still handles caps, corners and tilted axes.
class ParallelCylinderAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    ParallelCylinderAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                              const btCollisionObjectWrapper* w0,
                              const btCollisionObjectWrapper* w1,
                              btCollisionAlgorithmCreateFunc* general)
        : btActivatingCollisionAlgorithm(ci, w0, w1), general_(general) {
        manifold_ =
            m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
    }
    ~ParallelCylinderAlgorithm() override {
        if (fallback_) {
            fallback_->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(fallback_);
        }
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        if (!manifold_) return;
        out->setPersistentManifold(manifold_);
        if (SideContact(w0, w1, out)) {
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
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1);
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithmCreateFunc* general = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
            const btCollisionObjectWrapper* w1) override {
            void* mem =
                ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ParallelCylinderAlgorithm));
            return new (mem) ParallelCylinderAlgorithm(ci, w0, w1, general);
        }
    };

private:
    // True when the pair is side by side with parallel axes (handled here, touching or not).
    static bool SideContact(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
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
        if (-distance > shared) return false;   // pushed out more cheaply along the axis
        const btVector3 normal = radial / rho;  // on B, toward A
        const btScalar lo = std::max(-h1, along - h0), hi = std::min(h1, along + h0);
        const btVector3 surface = t1.getOrigin() + normal * r1;
        out->addContactPoint(normal, surface + a1 * lo, distance);
        if (hi - lo > btScalar(1e-4)) out->addContactPoint(normal, surface + a1 * hi, distance);
        return true;
    }

    btPersistentManifold* manifold_ = nullptr;
    btCollisionAlgorithm* fallback_ = nullptr;
    btCollisionAlgorithmCreateFunc* general_;
};

// Bullet hands out algorithm memory from a pool sized for its own largest pair algorithm.
static_assert(sizeof(ParallelCylinderAlgorithm) <= sizeof(btConvexConvexAlgorithm));

}  // namespace

struct PhysicsWorld::Impl {
    // Keeps testing trigger pairs even while both sides sleep, so a resting body stays "inside".
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            if (!a->hasContactResponse() || !b->hasContactResponse()) return true;
            return btCollisionDispatcher::needsCollision(a, b);
        }
    };

    // Decides which pairs the broadphase keeps: the layer matrix, no pairs inside one body,
    // triggers only against something that can move, solids only with a dynamic body.
    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            const BodyRec* a = impl->BodyOf(o0);
            const BodyRec* b = impl->BodyOf(o1);
            return a && b && impl->ShouldPair(*a, *b);
        }
    };

    explicit Impl(PhysicsWorld* o)
        : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        filter.impl = this;
        cylinders.general = config.getCollisionAlgorithmCreateFunc(CYLINDER_SHAPE_PROXYTYPE,
                                                                   CYLINDER_SHAPE_PROXYTYPE);
        dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                               &cylinders);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Moving objects are marked active when they move; everything else keeps its box.
        world.setForceUpdateAllAabbs(false);
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        stack.reserve(256);
        overlapScratch.reserve(256);
        rayScratch.reserve(64);
        current.reserve(256);
        touching.reserve(256);
        nextTouching.reserve(256);
        events.reserve(64);
        receivers.reserve(16);
        movingBodies.reserve(64);
        pendingMoves.reserve(16);
        layerMasks.fill(0xffffffffu);
    }

    ~Impl() {
        for (auto& b : bodies)
            if (b && b->object && b->inWorld) world.removeCollisionObject(b->object.get());
    }

    PhysicsWorld* owner;
    btDefaultCollisionConfiguration config;
    ParallelCylinderAlgorithm::CreateFunc cylinders;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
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
    std::vector<ContactEvent> events;
    std::vector<CollisionData> collisionData;
    std::vector<Ref<Component>> receivers;
    std::vector<int> movingBodies;
    std::vector<int> pendingMoves;

    // ---- lookups -------------------------------------------------------------------------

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

    // ---- slots ----------------------------------------------------------------------------

    int AllocCollider() {
        if (!freeColliders.empty()) {
            const int s = freeColliders.back();
            freeColliders.pop_back();
            return s;
        }
        colliders.push_back(std::make_unique<ColliderRec>());
        return static_cast<int>(colliders.size()) - 1;
    }

    int AllocBody() {
        int s;
        if (!freeBodies.empty()) {
            s = freeBodies.back();
            freeBodies.pop_back();
        } else {
            bodies.push_back(std::make_unique<BodyRec>());
            s = static_cast<int>(bodies.size()) - 1;
        }
        *bodies[s] = BodyRec{};
        bodies[s]->serial = nextSerial++;
        return s;
    }

    // ---- shapes ---------------------------------------------------------------------------

    std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) const {
        const float margin = owner->settings_.collisionMargin;
        switch (s.kind) {
            case ShapeKind::Box: {
                auto box = std::make_unique<btBoxShape>(Bt(s.halfExtents));
                const float smallest =
                    std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
                box->setMargin(std::min(margin, smallest * 0.9f));
                return box;
            }
            case ShapeKind::Sphere:
                return std::make_unique<btSphereShape>(s.radius);
            case ShapeKind::Capsule: {
                const float cylinder = std::max(0.0f, s.height - 2.0f * s.radius);
                if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
                if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
                return std::make_unique<btCapsuleShape>(s.radius, cylinder);
            }
            case ShapeKind::Cylinder: {
                const float half = s.height * 0.5f;
                std::unique_ptr<btCylinderShape> cyl;
                if (s.axis == 0) {
                    cyl = std::make_unique<btCylinderShapeX>(btVector3(half, s.radius, s.radius));
                } else if (s.axis == 2) {
                    cyl = std::make_unique<btCylinderShapeZ>(btVector3(s.radius, s.radius, half));
                } else {
                    cyl = std::make_unique<btCylinderShape>(btVector3(s.radius, half, s.radius));
                }
                cyl->setMargin(std::min(margin, std::min(s.radius, half) * 0.9f));
                return cyl;
            }
            case ShapeKind::ConvexHull: {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const glm::vec3& p : *s.points) hull->addPoint(Bt(p * s.pointScale), false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                btVector3 lo, hi;
                hull->getAabb(btTransform::getIdentity(), lo, hi);
                const btVector3 ext = (hi - lo) * btScalar(0.5);
                const float smallest =
                    std::max(std::min({ext.x(), ext.y(), ext.z()}), ColliderShape::kMinExtent);
                hull->setMargin(std::min(margin, smallest * 0.5f));
                return hull;
            }
            case ShapeKind::None:
                break;
        }
        return std::make_unique<btEmptyShape>();
    }

    // (Re)builds a collider's Bullet shape and cached geometry from its component.
    void BuildColliderShape(ColliderRec& rec) {
        Collider* c = rec.collider;
        const glm::vec3 scale = rec.transform->lossyScale();
        rec.scaled = c->ScaledShape();
        rec.scale = scale;
        rec.offset = c->center() * scale;
        rec.shape = MakeShape(rec.scaled);
    }

    // ---- placing objects ------------------------------------------------------------------

    btTransform FrameFromTransform(const BodyRec& b) const {
        const Transform* t = b.transform;
        const glm::vec3 p = t->position();
        const glm::quat r = t->rotation();
        const btVector3 origin = Bt(p + r * b.offset);
        if (b.kind == BodyKind::Character) return btTransform(btQuaternion::getIdentity(), origin);
        return btTransform(Bt(r), origin);
    }

    void Place(BodyRec& b, const btTransform& frame, bool teleport) {
        b.object->setWorldTransform(frame);
        if (teleport) b.object->setInterpolationWorldTransform(frame);
        if (b.inWorld) world.updateSingleAabb(b.object.get());
    }

    void ReadStamp(BodyRec& b) {
        (void)b.transform
            ->localToWorldMatrix();  // clears the dirty flag so later moves bump the stamp
        b.stamp = b.transform->changeStamp();
    }

    void AddToWorld(BodyRec& b) {
        const int all = btBroadphaseProxy::AllFilter;
        if (IsRigid(b.kind)) {
            world.addRigidBody(b.rigid(), all, all);
            // addRigidBody hands out world gravity; our bodies choose their own.
            ApplyGravity(b);
        } else {
            world.addCollisionObject(b.object.get(), all, all);
            // Colliders that do not move keep their broadphase box and wake nothing.
            b.object->forceActivationState(ISLAND_SLEEPING);
        }
        b.inWorld = true;
    }

    // Bodies resting on something that leaves the world must not sleep on in mid-air.
    void WakeTouching(const btCollisionObject* o) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* other = m->getBody0() == o   ? m->getBody1()
                                             : m->getBody1() == o ? m->getBody0()
                                                                  : nullptr;
            if (other && !other->isStaticOrKinematicObject())
                const_cast<btCollisionObject*>(other)->activate();
        }
    }

    void RemoveFromWorld(BodyRec& b) {
        if (!b.inWorld) return;
        WakeTouching(b.object.get());
        world.removeCollisionObject(b.object.get());
        b.inWorld = false;
    }

    // Re-inserting makes the broadphase ask the pair filter again.
    void Readd(BodyRec& b) {
        if (!b.inWorld) return;
        RemoveFromWorld(b);
        AddToWorld(b);
    }

    void ApplyMaterial(BodyRec& b) {
        PhysicsMaterial m{owner->settings_.defaultFriction, owner->settings_.defaultRestitution};
        if (!b.colliders.empty()) m = colliders[b.colliders[0]]->collider->material();
        b.object->setFriction(m.friction);
        b.object->setRestitution(m.bounciness);
    }

    // ---- standalone colliders -------------------------------------------------------------

    void CreateStandalone(int cslot, int ownerBody, const btTransform* frame, int layer) {
        ColliderRec& rec = *colliders[cslot];
        const int bslot = AllocBody();
        BodyRec& b = *bodies[bslot];
        b.kind = rec.character ? BodyKind::Character
                 : rec.trigger ? BodyKind::Trigger
                               : BodyKind::Static;
        b.transform = rec.transform;
        b.gameObject = rec.gameObject;
        b.colliders = {cslot};
        b.owner = ownerBody;
        b.layer = layer;
        b.offset = rec.offset;
        b.object = std::make_unique<btCollisionObject>();
        b.object->setCollisionShape(rec.shape.get());
        b.object->setUserIndex(bslot);
        int flags = 0;
        // A collider known to move (it did before it was last disabled) starts out kinematic.
        b.everMoved = rec.collider->hasMoved_;
        if (b.kind == BodyKind::Character || b.everMoved) {
            flags = btCollisionObject::CF_KINEMATIC_OBJECT;
            if (b.kind == BodyKind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        } else {
            flags = btCollisionObject::CF_STATIC_OBJECT;
            if (b.kind == BodyKind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        b.object->setCollisionFlags(flags);
        ApplyMaterial(b);
        rec.body = bslot;
        rec.child = -1;
        if (frame) {
            // Called while the transform may be unusable (teardown): re-read it at the next sync.
            b.object->setWorldTransform(*frame);
            b.forceResync = true;
        } else {
            b.object->setWorldTransform(FrameFromTransform(b));
            ReadStamp(b);
        }
        AddToWorld(b);
    }

    void DestroyBody(int bslot) {
        BodyRec& b = *bodies[bslot];
        RemoveFromWorld(b);
        b.object.reset();
        b.compound.reset();
        b = BodyRec{};
        freeBodies.push_back(bslot);
    }

    // ---- rigid bodies ---------------------------------------------------------------------

    Rigidbody* FindRigidbody(const Collider* c) const {
        for (Transform* t = c->transform(); t; t = t->parent()) {
            Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
            if (rb && rb->physics_ == owner) return rb;
        }
        return nullptr;
    }

    btTransform RelativeToBody(const ColliderRec& rec, const BodyRec& b) const {
        const Transform* tb = b.transform;
        const btTransform bodyFrame(Bt(tb->rotation()), Bt(tb->position()));
        const Transform* tc = rec.transform;
        const glm::quat rc = tc->rotation();
        const btTransform colliderFrame(Bt(rc), Bt(tc->position() + rc * rec.offset));
        return bodyFrame.inverse() * colliderFrame;
    }

    void ApplyGravity(BodyRec& b) {
        btRigidBody* body = b.rigid();
        const bool use = b.rigidbody->useGravity_ && b.kind == BodyKind::Dynamic;
        int flags = body->getFlags();
        flags = use ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY);
        body->setFlags(flags);
        body->setGravity(use ? Bt(owner->settings_.gravity) : btVector3(0, 0, 0));
    }

    void ApplyMass(BodyRec& b) {
        btRigidBody* body = b.rigid();
        if (b.kind == BodyKind::Kinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
        } else {
            const float mass = b.rigidbody->mass_;
            btVector3 inertia(0, 0, 0);
            if (b.colliders.empty()) {
                // No shape to derive it from: a solid ball of half a unit's radius.
                inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
            } else {
                body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            }
            body->setMassProps(mass, inertia);
        }
        // setMassProps marks a massless body static; a kinematic one must stay kinematic.
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
        if (b.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->updateInertiaTensor();
    }

    void ApplyBodySettings(BodyRec& b) {
        btRigidBody* body = b.rigid();
        const Rigidbody* rb = b.rigidbody;
        const PhysicsSettings& s = owner->settings_;
        int flags = body->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setCollisionFlags(flags);
        body->setDamping(DampingFromDrag(rb->drag_), DampingFromDrag(rb->angularDrag_));
        const auto c = rb->constraints_;
        body->setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                        HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                        HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
        body->setAngularFactor(
            btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                      HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                      HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
        body->setSleepingThresholds(s.sleepLinearThreshold, s.sleepAngularThreshold);
        ApplyGravity(b);
        if (b.kind == BodyKind::Dynamic && !s.sleepingEnabled) {
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
            body->forceActivationState(ACTIVE_TAG);
        }
    }

    void Wake(BodyRec& b) {
        btCollisionObject* o = b.object.get();
        const bool keepAwake = b.kind == BodyKind::Dynamic && !owner->settings_.sleepingEnabled;
        o->forceActivationState(keepAwake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        o->setDeactivationTime(0);
    }

    // Gives a rigid body the shape of its current solid colliders, keeping its object's pose.
    // Uses only cached data, so it is safe while components are being torn down.
    void RebuildBody(BodyRec& b) {
        btRigidBody* body = b.rigid();
        std::unique_ptr<btCompoundShape> compound;
        btCollisionShape* shape = &emptyShape;
        glm::vec3 offset(0.0f);
        if (b.colliders.size() == 1 && colliders[b.colliders[0]]->sameObject) {
            ColliderRec& rec = *colliders[b.colliders[0]];
            shape = rec.shape.get();
            offset = rec.offset;
            rec.child = -1;
        } else if (!b.colliders.empty()) {
            compound =
                std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
            for (std::size_t i = 0; i < b.colliders.size(); ++i) {
                ColliderRec& rec = *colliders[b.colliders[i]];
                compound->addChildShape(rec.local, rec.shape.get());
                rec.child = static_cast<int>(i);
            }
            shape = compound.get();
        }
        const btTransform old = body->getWorldTransform();
        const btQuaternion r = old.getRotation();
        const btVector3 objectOrigin = old.getOrigin() - quatRotate(r, Bt(b.offset));
        const btTransform frame(r, objectOrigin + quatRotate(r, Bt(offset)));
        if (b.inWorld)
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(),
                                                                      &dispatcher);
        body->setCollisionShape(shape);
        b.compound = std::move(compound);
        b.offset = offset;
        body->setWorldTransform(frame);
        body->setInterpolationWorldTransform(frame);
        ApplyMass(b);
        ApplyMaterial(b);
        if (b.inWorld) world.updateSingleAabb(body);
    }

    void Attach(int bslot, int cslot) {
        BodyRec& b = *bodies[bslot];
        ColliderRec& rec = *colliders[cslot];
        rec.body = bslot;
        rec.sameObject = rec.collider->gameObject() == b.rigidbody->gameObject();
        rec.local = RelativeToBody(rec, b);
        b.colliders.push_back(cslot);
    }

    // ---- queries --------------------------------------------------------------------------

    // Visits every broadphase proxy whose box meets [lo, hi], without allocating.
    template <typename F>
    void ForEachProxy(const btVector3& lo, const btVector3& hi, F&& visit) {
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
                        btVector3& nearest) {
        btGjkPairDetector gjk(&pointShape, shape, &simplex, &epa);
        gjk.setIgnoreMargin(true);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = btTransform(btQuaternion::getIdentity(), p);
        in.m_transformB = frame;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        if (!out.m_hasResult) {
            nearest = p;
            return 0.0f;
        }
        nearest = out.m_pointInWorld;
        return out.m_distance;
    }

    // Nearest point of a collider (at its simulated pose) to p, and whether p lies inside.
    bool NearestOnCollider(ColliderRec& rec, const btTransform& frame, const glm::vec3& p,
                           glm::vec3& out) {
        if (rec.scaled.kind == ShapeKind::None) return false;
        if (rec.scaled.kind == ShapeKind::ConvexHull) {
            btVector3 nearest;
            const float d =
                PointToConvex(static_cast<btConvexShape*>(rec.shape.get()), frame, Bt(p), nearest);
            out = d <= 0.0f ? p : Gl(nearest);
            return true;
        }
        const glm::vec3 local = Gl(frame.invXform(Bt(p)));
        out = Gl(frame(Bt(rec.scaled.ClosestPointLocal(local))));
        return true;
    }

    bool HitsTriggers(QueryTriggerInteraction q) const {
        if (q == QueryTriggerInteraction::UseGlobal) return owner->settings_.queriesHitTriggers;
        return q == QueryTriggerInteraction::Collide;
    }

    // ---- stepping -------------------------------------------------------------------------

    void MarkMoving(BodyRec& b) {
        if (!b.everMoved) {
            // From its first move on the collider counts as kinematic, and its pairs are re-judged.
            b.everMoved = true;
            colliders[b.colliders[0]]->collider->hasMoved_ = true;
            const int flags =
                (b.object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                btCollisionObject::CF_KINEMATIC_OBJECT;
            b.object->setCollisionFlags(flags);
            Readd(b);
        }
        b.object->forceActivationState(ACTIVE_TAG);
        movingBodies.push_back(b.object->getUserIndex());
    }

    struct RayCollector;
    struct SweepCollector;

    void RebuildColliderShape(ColliderRec& rec);
    void Sync(bool forStep);
    void WriteBack();
    void GatherContacts();
    void Deliver();
    void DeliverSide(const ContactEvent& e, bool sideA);
    void FillCollision(const PairEntry& e, CollisionData& d) const;
};

// ---- Impl: step ---------------------------------------------------------------------------

void PhysicsWorld::Impl::Sync(bool forStep) {
    if (layersChanged) {
        // Re-judge every pair under the new matrix; bodies resting on something they no longer
        // meet must fall.
        layersChanged = false;
        for (auto& b : bodies)
            if (b && b->serial) Readd(*b);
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
    // its own transform inside the body.
    for (auto& up : colliders) {
        ColliderRec* rec = up.get();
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
    // Objects: follow their transforms; pending kinematic moves.
    for (auto& up : bodies) {
        BodyRec* b = up.get();
        if (!b || !b->serial || !b->object) continue;
        const int layer = b->transform->gameObject()->layer();
        if (layer != b->layer) {
            b->layer = layer;
            Readd(*b);
        }
        const bool changed = b->forceResync || b->transform->changeStamp() != b->stamp;
        if (changed) {
            const bool teleport = b->kind != BodyKind::Kinematic || !b->stepped;
            Place(*b, FrameFromTransform(*b), teleport);
            ReadStamp(*b);
            if (b->stepped && !b->forceResync) b->movePending = true;
            b->forceResync = false;
        }
        if (!forStep) continue;
        if (b->movePending) {
            b->movePending = false;
            if (IsRigid(b->kind)) {
                Wake(*b);
            } else {
                MarkMoving(*b);
            }
        }
        if (b->kind == BodyKind::Dynamic) b->preVelocity = Gl(b->rigid()->getLinearVelocity());
        b->stepped = true;
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Colliders that moved this step go back to rest so they wake nothing later.
    for (int slot : movingBodies) {
        BodyRec& b = *bodies[slot];
        if (b.serial && b.object && !IsRigid(b.kind))
            b.object->forceActivationState(ISLAND_SLEEPING);
    }
    movingBodies.clear();

    for (auto& up : bodies) {
        BodyRec* b = up.get();
        if (!b || !b->serial || !IsRigid(b->kind)) continue;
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
    // Exits first, so leaving one band and entering the next in one step ends on the new one.
    std::stable_sort(events.begin(), events.end(),
                     [](const ContactEvent& x, const ContactEvent& y) { return x.type < y.type; });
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

void PhysicsWorld::Impl::RebuildColliderShape(ColliderRec& rec) {
    Impl& m = *this;
    std::unique_ptr<btCollisionShape> old = std::move(rec.shape);
    m.BuildColliderShape(rec);
    BodyRec& b = *m.bodies[rec.body];
    if (IsRigid(b.kind)) {
        if (rec.child >= 0 || !rec.sameObject) rec.local = m.RelativeToBody(rec, b);
        m.RebuildBody(b);
        m.Wake(b);
    } else {
        if (b.inWorld)
            m.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                b.object->getBroadphaseHandle(), &m.dispatcher);
        b.object->setCollisionShape(rec.shape.get());
        b.offset = rec.offset;
        m.Place(b, m.FrameFromTransform(b), true);
    }
    // The old shape is released only once nothing points at it.
}

// ---- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(this)) {
    SetSettings(settings);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the service (unusual: the World tears the scene down first) forget it.
    for (auto& rec : impl_->colliders)
        if (rec && rec->serial && rec->collider) {
            rec->collider->physics_ = nullptr;
            rec->collider->slot_ = -1;
        }
    for (auto& b : impl_->bodies)
        if (b && b->serial && b->rigidbody) {
            b->rigidbody->physics_ = nullptr;
            b->rigidbody->slot_ = -1;
        }
}

PhysicsWorld* PhysicsWorld::Of(const Component* component) {
    World* w = nullptr;
    if (component && component->gameObject() && component->gameObject()->scene())
        w = component->gameObject()->scene()->world();
    if (!w) w = World::Current();
    return w ? w->Get<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetSettings(const PhysicsSettings& in) {
    PhysicsSettings s = in;
    auto clampPositive = [](float& v, float fallback, const char* name) {
        if (!std::isfinite(v) || v < 0.0f) {
            Log::Error("PhysicsWorld: setting {} = {} is not valid; using {}", name, v, fallback);
            v = fallback;
        }
    };
    const PhysicsSettings defaults;
    if (!Finite(s.gravity)) {
        Log::Error("PhysicsWorld: non-finite gravity; using the default");
        s.gravity = defaults.gravity;
    }
    if (s.solverIterations < 1 || s.solverIterations > 1000) {
        Log::Error("PhysicsWorld: solver iterations {} outside 1..1000; using {}",
                   s.solverIterations, defaults.solverIterations);
        s.solverIterations = defaults.solverIterations;
    }
    clampPositive(s.defaultFriction, defaults.defaultFriction, "defaultFriction");
    clampPositive(s.defaultRestitution, defaults.defaultRestitution, "defaultRestitution");
    clampPositive(s.sleepLinearThreshold, defaults.sleepLinearThreshold, "sleepLinearThreshold");
    clampPositive(s.sleepAngularThreshold, defaults.sleepAngularThreshold, "sleepAngularThreshold");
    clampPositive(s.sleepTime, defaults.sleepTime, "sleepTime");
    clampPositive(s.collisionMargin, defaults.collisionMargin, "collisionMargin");
    const bool marginChanged = s.collisionMargin != settings_.collisionMargin;
    settings_ = s;
    impl_->world.setGravity(Bt(s.gravity));
    impl_->world.getSolverInfo().m_numIterations = s.solverIterations;
    if (marginChanged) {
        for (auto& rec : impl_->colliders)
            if (rec && rec->serial && rec->body >= 0) impl_->RebuildColliderShape(*rec);
    }
    ApplySettingsToBodies();
}

void PhysicsWorld::SetGravity(const glm::vec3& value) {
    if (!Finite(value)) {
        Log::Error("PhysicsWorld: ignored a non-finite gravity");
        return;
    }
    settings_.gravity = value;
    impl_->world.setGravity(Bt(value));
    ApplySettingsToBodies();
}

void PhysicsWorld::ApplySettingsToBodies() {
    for (auto& b : impl_->bodies) {
        if (!b || !b->serial || !b->object) continue;
        if (IsRigid(b->kind)) impl_->ApplyBodySettings(*b);
        impl_->ApplyMaterial(*b);
    }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("PhysicsWorld::SetLayerCollision: layers {} and {} must lie in 0..31", a, b);
        return;
    }
    auto set = [&](int x, int y) {
        if (collide) {
            impl_->layerMasks[x] |= 1u << y;
        } else {
            impl_->layerMasks[x] &= ~(1u << y);
        }
    };
    set(a, b);
    set(b, a);
    impl_->layersChanged = true;
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return impl_->LayersMeet(a, b);
}

unsigned PhysicsWorld::GetLayerCollisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? impl_->layerMasks[layer] : 0u;
}

int PhysicsWorld::colliderCount() const {
    return impl_->liveColliders;
}
int PhysicsWorld::rigidbodyCount() const {
    return impl_->liveRigidbodies;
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
    m.world.stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.GatherContacts();
    ++stepCount_;
    m.Deliver();
    m.stepping = false;
}

// ---- queries ------------------------------------------------------------------------------

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, Collider** results,
                                int capacity, unsigned layerMask,
                                QueryTriggerInteraction triggers) {
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Error("PhysicsWorld::OverlapSphere: invalid sphere (radius {})", radius);
        return 0;
    }
    if (capacity < 0 || (capacity > 0 && !results)) {
        Log::Error("PhysicsWorld::OverlapSphere: invalid result buffer (capacity {})", capacity);
        return 0;
    }
    if (capacity == 0) return 0;
    Impl& m = *impl_;
    if (settings_.autoSyncTransforms) m.Sync(false);
    const bool hitTriggers = m.HitsTriggers(triggers);
    const float r2 = radius * radius;
    m.overlapScratch.clear();
    const btVector3 c = Bt(center);
    const btVector3 ext(radius, radius, radius);
    m.ForEachProxy(c - ext, c + ext, [&](const btCollisionObject* o) {
        const BodyRec* b = m.BodyOf(o);
        if (!b) return;
        for (int slot : b->colliders) {
            ColliderRec& rec = *m.colliders[slot];
            if (rec.trigger && !hitTriggers) continue;
            if (!(layerMask & Layers::MaskOf(rec.collider->gameObject()->layer()))) continue;
            glm::vec3 nearest;
            if (!m.NearestOnCollider(rec, m.ShapeWorldTransform(rec), center, nearest)) continue;
            const glm::vec3 d = nearest - center;
            if (glm::dot(d, d) <= r2) m.overlapScratch.emplace_back(rec.instanceId, rec.collider);
        }
    });
    std::sort(m.overlapScratch.begin(), m.overlapScratch.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    const int n = std::min(capacity, static_cast<int>(m.overlapScratch.size()));
    for (int i = 0; i < n; ++i) results[i] = m.overlapScratch[i].second;
    return n;
}

// Bullet ray callback that applies the mask and trigger setting per collider, skips colliders
// the ray starts inside, and keeps either the nearest hit or all of them.
struct PhysicsWorld::Impl::RayCollector : btCollisionWorld::RayResultCallback {
    PhysicsWorld::Impl* m = nullptr;
    unsigned mask = 0;
    bool hitTriggers = true;
    bool all = false;
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f};
    float length = 0.0f;
    RaycastHit best;
    std::vector<RaycastHit>* hits = nullptr;

    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

btScalar PhysicsWorld::Impl::RayCollector::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                                           bool normalInWorldSpace) {
    const BodyRec* b = m->BodyOf(r.m_collisionObject);
    if (!b) return m_closestHitFraction;
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const int slot = m->ColliderAt(*b, index);
    if (slot < 0) return m_closestHitFraction;
    ColliderRec& rec = *m->colliders[slot];
    if (rec.trigger && !hitTriggers) return m_closestHitFraction;
    if (!(mask & Layers::MaskOf(rec.collider->gameObject()->layer()))) return m_closestHitFraction;
    const btTransform frame = m->ShapeWorldTransform(rec);
    glm::vec3 nearest;
    if (m->NearestOnCollider(rec, frame, origin, nearest) && glm::length(nearest - origin) < 1e-5f)
        return m_closestHitFraction;  // starts inside this collider
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    hit.distance = static_cast<float>(r.m_hitFraction) * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = glm::length(Gl(n)) > 1e-12f ? glm::normalize(Gl(n)) : -direction;
    hit.collider = rec.collider;
    if (all) {
        hits->push_back(hit);
        return m_closestHitFraction;
    }
    if (r.m_hitFraction < m_closestHitFraction) {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = hit;
    }
    return m_closestHitFraction;
}

namespace {

// Length of a ray after clipping it to the box holding every object (so "no limit" stays
// precise in single precision); 0 when it misses that box.
float ClipRay(const btDbvtBroadphase& bp, const glm::vec3& o, const glm::vec3& d,
              float maxDistance) {
    btVector3 lo, hi;
    bp.getBroadphaseAabb(lo, hi);
    float t0 = 0.0f, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float l = lo[i] - 1.0f, h = hi[i] + 1.0f;
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < l || o[i] > h) return 0.0f;
            continue;
        }
        float a = (l - o[i]) / d[i], b = (h - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return 0.0f;
    }
    return t1;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, unsigned layerMask, QueryTriggerInteraction triggers) {
    RaycastHit one;
    const int n = RaycastAll(origin, direction, maxDistance, &one, -1, layerMask, triggers);
    if (n > 0) hit = one;
    return n > 0;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             RaycastHit* results, int capacity, unsigned layerMask,
                             QueryTriggerInteraction triggers) {
    // capacity -1 is the nearest-hit mode used by Raycast (one result, no list).
    const bool nearestOnly = capacity == -1;
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0.0f ||
        glm::length(direction) < 1e-12f) {
        Log::Error("PhysicsWorld::Raycast: invalid ray (max distance {})", maxDistance);
        return 0;
    }
    if (!nearestOnly && (capacity < 0 || (capacity > 0 && !results))) {
        Log::Error("PhysicsWorld::RaycastAll: invalid result buffer (capacity {})", capacity);
        return 0;
    }
    if (capacity == 0) return 0;
    Impl& m = *impl_;
    if (settings_.autoSyncTransforms) m.Sync(false);
    const glm::vec3 dir = glm::normalize(direction);
    const float length = ClipRay(m.broadphase, origin, dir, maxDistance);
    if (length <= 0.0f) return 0;

    Impl::RayCollector cb;
    cb.m = &m;
    cb.mask = layerMask;
    cb.hitTriggers = m.HitsTriggers(triggers);
    cb.all = !nearestOnly;
    cb.origin = origin;
    cb.direction = dir;
    cb.length = length;
    m.rayScratch.clear();
    cb.hits = &m.rayScratch;
    m.world.rayTest(Bt(origin), Bt(origin + dir * length), cb);
    if (nearestOnly) {
        if (!cb.best.collider) return 0;
        *results = cb.best;
        return 1;
    }
    std::sort(m.rayScratch.begin(), m.rayScratch.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    const int n = std::min(capacity, static_cast<int>(m.rayScratch.size()));
    for (int i = 0; i < n; ++i) results[i] = m.rayScratch[i];
    return n;
}

// ---- colliders ----------------------------------------------------------------------------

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

// ---- rigid bodies -------------------------------------------------------------------------

void PhysicsWorld::RegisterRigidbody(Rigidbody* rb) {
    if (rb->physics_) return;
    Impl& m = *impl_;
    const int slot = m.AllocBody();
    BodyRec& b = *m.bodies[slot];
    b.kind = rb->isKinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
    b.rigidbody = rb;
    b.transform = rb->transform();
    b.gameObject = rb->gameObject();
    b.owner = slot;
    b.layer = rb->gameObject()->layer();
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass_, nullptr, &m.emptyShape);
    b.object = std::make_unique<btRigidBody>(info);
    b.object->setUserIndex(slot);
    rb->physics_ = this;
    rb->slot_ = slot;
    ++m.liveRigidbodies;
    const btTransform frame = m.FrameFromTransform(b);
    b.object->setWorldTransform(frame);
    b.object->setInterpolationWorldTransform(frame);
    m.ReadStamp(b);

    // Adopt the colliders that now belong to this body.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
        if (c->physics_ != this || m.FindRigidbody(c) != rb) continue;
        ColliderRec& rec = *m.colliders[c->slot_];
        BodyRec& own = *m.bodies[rec.body];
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
            m.DestroyBody(rec.body);
        }
        rec.serial = m.nextSerial++;  // a new role: old contacts end without callbacks
        m.Attach(slot, c->slot_);
    }
    m.RebuildBody(b);
    m.ApplyBodySettings(b);
    if (b.kind == BodyKind::Dynamic) {
        b.rigid()->setLinearVelocity(Bt(rb->velocity_));
        b.rigid()->setAngularVelocity(Bt(rb->angularVelocity_));
    }
    m.AddToWorld(b);
    m.Wake(b);
}

void PhysicsWorld::UnregisterRigidbody(Rigidbody* rb) {
    Impl& m = *impl_;
    const int slot = rb->slot_;
    rb->physics_ = nullptr;
    rb->slot_ = -1;
    if (slot < 0 || slot >= static_cast<int>(m.bodies.size())) return;
    BodyRec& b = *m.bodies[slot];
    const btTransform frame = b.object->getWorldTransform();
    const btTransform objectFrame(
        frame.getRotation(), frame.getOrigin() - quatRotate(frame.getRotation(), Bt(b.offset)));
    const std::vector<int> attached = b.colliders;
    const int layer = b.layer;
    b.colliders.clear();
    m.RemoveFromWorld(b);
    // Its colliders become static where the body left them.
    for (int cslot : attached) {
        ColliderRec& rec = *m.colliders[cslot];
        rec.serial = m.nextSerial++;
        const btTransform at =
            rec.sameObject ? btTransform(objectFrame.getRotation(), objectFrame(Bt(rec.offset)))
                           : objectFrame * rec.local;
        rec.sameObject = false;
        m.CreateStandalone(cslot, -1, &at, layer);
    }
    for (auto& other : m.bodies)
        if (other && other->serial && other->owner == slot && other.get() != &b) {
            other->owner = -1;
            m.Readd(*other);
        }
    m.DestroyBody(slot);
    --m.liveRigidbodies;
}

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
    m.RemoveFromWorld(b);
    b.kind = rb->isKinematic_ ? BodyKind::Kinematic : BodyKind::Dynamic;
    btRigidBody* body = b.rigid();
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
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
    position = Gl(t.getOrigin()) - rotation * b.offset;
}

glm::vec3 PhysicsWorld::BodyCenterOfMass(const Rigidbody* rb) const {
    return Gl(impl_->bodies[rb->slot_]->rigid()->getCenterOfMassPosition());
}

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
    return std::isfinite(best);
}

void PhysicsWorld::ApplyBodyForce(Rigidbody* rb, const glm::vec3& force, const glm::vec3* at,
                                  ForceMode mode) {
    BodyRec& b = *impl_->bodies[rb->slot_];
    if (b.kind != BodyKind::Dynamic) return;
    btRigidBody* body = b.rigid();
    const float mass = rb->mass_;
    const btVector3 rel = at ? Bt(*at) - body->getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(Bt(force), rel);
            break;
        case ForceMode::Acceleration:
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
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    impl_->Wake(b);
}

void PhysicsWorld::MoveBody(Rigidbody* rb, const glm::vec3* position, const glm::quat* rotation) {
    BodyRec& b = *impl_->bodies[rb->slot_];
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
        body->forceActivationState(ISLAND_SLEEPING);
    } else {
        impl_->Wake(b);
    }
}

bool PhysicsWorld::BodySleeping(const Rigidbody* rb) const {
    return impl_->bodies[rb->slot_]->object->getActivationState() == ISLAND_SLEEPING;
}

// ---- character controllers ----------------------------------------------------------------

// Nearest solid hit of a swept capsule, ignoring the controller itself, triggers, what the
// layer matrix keeps apart, and surfaces the motion leaves.
struct PhysicsWorld::Impl::SweepCollector : btCollisionWorld::ConvexResultCallback {
    PhysicsWorld::Impl* m = nullptr;
    const BodyRec* self = nullptr;
    btVector3 direction;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const BodyRec* b = m->BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!b || b == self || b->kind == BodyKind::Trigger || b->colliders.empty()) return false;
        if (self->owner >= 0 && b->owner == self->owner) return false;
        return m->LayersMeet(self->layer, b->layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;  // grazing or moving away
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n.normalized();
            point = r.m_hitPointLocal;
        }
        return m_closestHitFraction;
    }
};

bool PhysicsWorld::SweepCharacter(const CharacterController* cc, const glm::vec3& from,
                                  const glm::vec3& motion, SweepHit& hit) {
    Impl& m = *impl_;
    const float length = glm::length(motion);
    if (cc->slot_ < 0 || length < 1e-7f) return false;
    const ColliderRec& rec = *m.colliders[cc->slot_];
    const auto* shape = static_cast<const btConvexShape*>(rec.shape.get());
    Impl::SweepCollector cb;
    cb.m = &m;
    cb.self = m.bodies[rec.body].get();
    cb.direction = Bt(motion / length);
    const btTransform a(btQuaternion::getIdentity(), Bt(from));
    const btTransform b(btQuaternion::getIdentity(), Bt(from + motion));
    m.world.convexSweepTest(shape, a, b, cb);
    if (!cb.hasHit()) return false;
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * length;
    hit.normal = Gl(cb.normal);
    hit.point = Gl(cb.point);
    return true;
}

bool PhysicsWorld::DepenetrateCharacter(const CharacterController* cc, glm::vec3& position) {
    Impl& m = *impl_;
    if (cc->slot_ < 0) return false;
    const ColliderRec& rec = *m.colliders[cc->slot_];
    const BodyRec& self = *m.bodies[rec.body];
    const auto* capsule = static_cast<const btConvexShape*>(rec.shape.get());
    bool moved = false;
    for (int iteration = 0; iteration < 4; ++iteration) {
        const btTransform at(btQuaternion::getIdentity(), Bt(position));
        btVector3 lo, hi;
        capsule->getAabb(at, lo, hi);
        btVector3 push(0, 0, 0);
        float deepest = 0.0f;
        m.ForEachProxy(lo, hi, [&](const btCollisionObject* o) {
            const BodyRec* b = m.BodyOf(o);
            if (!b || b == &self || b->kind == BodyKind::Trigger) return;
            if (self.owner >= 0 && b->owner == self.owner) return;
            if (!m.LayersMeet(self.layer, b->layer)) return;
            for (int slot : b->colliders) {
                ColliderRec& other = *m.colliders[slot];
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
                    push = out.m_normalOnBInWorld * -out.m_distance;
                }
            }
        });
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
    t->SetPosition(position - r * b.offset);
    m.Place(b, btTransform(btQuaternion::getIdentity(), Bt(position)), true);
    m.ReadStamp(b);
    if (b.stepped) b.movePending = true;
}

}  // namespace engine
