// PhysicsWorld::Impl's records: slots, Bullet shapes, placing objects in the simulation,
// standalone colliders and the rigid bodies that carry colliders.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"
#include "engine/physics/ConvexHullReducer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cstring>

namespace engine {

// ---- slots --------------------------------------------------------------------------------------

int PhysicsWorld::Impl::AllocCollider() {
    // Takes the most recently freed slot before growing the list. The caller fills in the record.
    if (!freeColliders.empty()) {
        const int s = freeColliders.back();
        freeColliders.pop_back();
        return s;
    }
    // Records live behind pointers, so references to them stay valid when the vector grows.
    colliders.push_back(std::make_unique<ColliderRec>());
    return static_cast<int>(colliders.size()) - 1;
}

int PhysicsWorld::Impl::AllocBody() {
    int s;
    if (!freeBodies.empty()) {
        s = freeBodies.back();
        freeBodies.pop_back();
    } else {
        bodies.push_back(std::make_unique<BodyRec>());
        s = static_cast<int>(bodies.size()) - 1;
    }
    *bodies[s] = BodyRec{};
    // A new serial for each use of the slot lets queued joins tell this body from an earlier one.
    bodies[s]->serial = nextSerial++;
    rigidSlotsStale = true;
    VisitBodyNextSync(s);  // it has not stepped yet
    return s;
}

// ---- shapes -------------------------------------------------------------------------------------

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(const ColliderShape& s) const {
    const float margin = owner->settings_.collisionMargin;
    switch (s.kind) {
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(Bt(s.halfExtents));
            // Bullet takes a box's margin out of its half extents, so a margin as large as the
            // thinnest side would leave no core. With a half extent of 0.02 and a margin setting
            // of 0.04, the margin becomes 0.018.
            const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            box->setMargin(std::min(margin, smallest * 0.9f));
            return box;
        }
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ShapeKind::Capsule: {
            // height includes both caps, while Bullet wants just the part between them: height 2
            // with radius 0.5 gives 1. A height below the diameter gives 0, a plain ball.
            const float cylinder = std::max(0.0f, s.height - 2.0f * s.radius);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
            return std::make_unique<btCapsuleShape>(s.radius, cylinder);
        }
        case ShapeKind::Cylinder: {
            // Bullet takes half extents along each axis, so the half height goes in the slot of
            // the chosen axis; a value other than 0 or 2 means Y.
            const float half = s.height * 0.5f;
            std::unique_ptr<btCylinderShape> cyl;
            if (s.axis == 0) {
                cyl = std::make_unique<btCylinderShapeX>(btVector3(half, s.radius, s.radius));
            } else if (s.axis == 2) {
                cyl = std::make_unique<btCylinderShapeZ>(btVector3(s.radius, s.radius, half));
            } else {
                cyl = std::make_unique<btCylinderShape>(btVector3(s.radius, half, s.radius));
            }
            // Limited by the smaller of radius and half height, for the same reason as the box.
            cyl->setMargin(std::min(margin, std::min(s.radius, half) * 0.9f));
            return cyl;
        }
        case ShapeKind::ConvexHull: {
            std::unique_ptr<btCollisionShape> hull = MakeHullShape(s);
            btVector3 lo, hi;
            hull->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 ext = (hi - lo) * btScalar(0.5);
            // A flat hull may have almost no thickness, so the extent is held at kMinExtent or
            // more to keep the margin above zero.
            const float smallest =
                std::max(std::min({ext.x(), ext.y(), ext.z()}), ColliderShape::kMinExtent);
            // A hull's margin grows it outwards, so it is limited to half the smallest extent:
            // 0.05 with a setting of 0.04 gives 0.025.
            hull->setMargin(std::min(margin, smallest * 0.5f));
            return hull;
        }
        case ShapeKind::None:
            break;
    }
    // An unshaped collider still gets an object, so rec.shape is not null and can be handed to
    // Bullet.
    return std::make_unique<btEmptyShape>();
}

namespace {

// A convex hull shape that takes an already reduced point set and the local box Bullet computed
// for the full set, so it equals, bit for bit, one built from the full set and then reduced.
struct ReducedHullShape : btConvexHullShape {
    // Room for the full set up front, so adding points one by one does not reallocate.
    void Reserve(int count) { m_unscaledPoints.reserve(count); }
    void Adopt(const std::vector<btVector3>& points, const btVector3& aabbMin,
               const btVector3& aabbMax) {
        m_unscaledPoints.resize(0);
        m_unscaledPoints.reserve(static_cast<int>(points.size()));
        for (const btVector3& p : points) m_unscaledPoints.push_back(p);
        // The box is set and not recalculated, because the reduced points could give slightly
        // different bounds from the full set.
        setCachedLocalAabb(aabbMin, aabbMax);
    }
    void CachedBox(btVector3& aabbMin, btVector3& aabbMax) const {
        getCachedLocalAabb(aabbMin, aabbMax);
    }
};

}  // namespace

std::size_t PhysicsWorld::Impl::HullKeyHash::operator()(const HullKey& k) const {
    // FNV-1a over the coordinates' bits.
    std::uint64_t h = 1469598103934665603ull;
    // Each coordinate is mixed in as one 32-bit word, three per point. Order counts: the same
    // points listed differently will normally hash differently.
    for (const glm::vec3& p : k.points) {
        for (int i = 0; i < 3; ++i) {
            std::uint32_t bits;
            // Copies the float's bits without breaking aliasing rules.
            std::memcpy(&bits, &p[i], sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    return static_cast<std::size_t>(h);
}

// Builds a hull from the scaled points, or reuses the reduced points and box of an earlier
// identical set. Each shape gets its own copy of the points, so the cache holds nothing a live
// shape depends on.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeHullShape(const ColliderShape& s) const {
    HullKey key;
    key.points.reserve(s.points->size());
    // The scale is part of the key, so one mesh at two scales takes two entries.
    for (const glm::vec3& p : *s.points) key.points.push_back(p * s.pointScale);
    auto hull = std::make_unique<ReducedHullShape>();
    if (const auto it = hullCache.find(key); it != hullCache.end()) {
        hull->Adopt(it->second.points, it->second.aabbMin, it->second.aabbMax);
        return hull;
    }
    hull->Reserve(static_cast<int>(key.points.size()));
    // Passing false puts off the box update, which then runs once for all points.
    for (const glm::vec3& p : key.points) hull->addPoint(Bt(p), false);
    hull->recalcLocalAabb();
    HullResult result;
    // Read before the reduction, since the cached box has to describe the full set.
    hull->CachedBox(result.aabbMin, result.aabbMax);
    // A road strip or a box is all corners: its reduced hull is its points on Bullet's grid,
    // found without building the hull (the corners keep the input order, not Bullet's).
    std::vector<glm::vec3> corners;
    if (ConvexHullReducer::TryAllCorners(key.points, corners)) {
        result.points.reserve(corners.size());
        for (const glm::vec3& c : corners) result.points.push_back(Bt(c));
        hull->Adopt(result.points, result.aabbMin, result.aabbMax);
    } else {
        hull->optimizeConvexHull();
        result.points.assign(hull->getUnscaledPoints(),
                             hull->getUnscaledPoints() + hull->getNumPoints());
    }
    // A full cache is emptied outright. Hulls already handed out own their data and are
    // unaffected.
    if (hullCache.size() >= kMaxCachedHulls) hullCache.clear();
    hullCache.emplace(std::move(key), std::move(result));
    return hull;
}

// (Re)builds a collider's Bullet shape and cached geometry from its component.
void PhysicsWorld::Impl::BuildColliderShape(ColliderRec& rec) {
    Collider* c = rec.collider;
    const glm::vec3 scale = rec.transform->lossyScale();
    rec.scaled = c->ScaledShape();
    // Kept so that a later scale change can be noticed by comparison.
    rec.scale = scale;
    // The centre is scaled axis by axis but not rotated: centre (0, 1, 0) at scale 2 becomes (0,
    // 2, 0). The rotation is applied when a frame is built.
    rec.offset = c->center() * scale;
    rec.shape = MakeShape(rec.scaled);
}

// ---- placing objects ----------------------------------------------------------------------------

btTransform PhysicsWorld::Impl::FrameFromTransform(const BodyRec& b) const {
    const Transform* t = b.transform;
    const glm::vec3 p = t->position();
    const glm::quat r = t->rotation();
    // The Bullet object sits at the shape's centre, so the offset is turned by the rotation and
    // added to the transform's position.
    const btVector3 origin = Bt(p + r * b.offset);
    // A character's capsule stays upright whatever the transform's rotation, though its offset
    // still turns with it.
    if (b.kind == BodyKind::Character) return btTransform(btQuaternion::getIdentity(), origin);
    return btTransform(Bt(r), origin);
}

void PhysicsWorld::Impl::Place(BodyRec& b, const btTransform& frame, bool teleport) {
    b.object->setWorldTransform(frame);
    // Moving the interpolation pose too makes the change a jump, with no motion left between the
    // old place and the new.
    if (teleport) b.object->setInterpolationWorldTransform(frame);
    // An object outside the world has no broadphase proxy to update; it gets its box when it
    // joins.
    if (b.inWorld) world.updateSingleAabb(b.object.get());
}

void PhysicsWorld::Impl::ReadStamp(BodyRec& b) {
    (void)b.transform->localToWorldMatrix();  // clears the dirty flag so later moves bump the stamp
    b.stamp = b.transform->changeStamp();
}

void PhysicsWorld::Impl::AddToWorld(BodyRec& b) {
    // Group and mask let everything through, which leaves the decision to PairFilter.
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
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* o) {
    // Looks through all current contact manifolds for those that involve o, so the cost grows with
    // the number of contacts in the world.
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps manifolds for pairs that are near but not touching; those wake nobody.
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* other = m->getBody0() == o   ? m->getBody1()
                                         : m->getBody1() == o ? m->getBody0()
                                                              : nullptr;
        if (other && !other->isStaticOrKinematicObject())
            const_cast<btCollisionObject*>(other)->activate();
    }
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRec& b) {
    if (!b.inWorld) return;
    // Has to run before the removal, which discards the manifolds it searches.
    WakeTouching(b.object.get());
    world.removeCollisionObject(b.object.get());
    b.inWorld = false;
}

// Re-inserting makes the broadphase ask the pair filter again.
void PhysicsWorld::Impl::Readd(BodyRec& b) {
    if (!b.inWorld) return;
    // As with a real removal, dynamic bodies touching this one are woken; a standalone object goes
    // back in asleep.
    RemoveFromWorld(b);
    AddToWorld(b);
}

void PhysicsWorld::Impl::ApplyMaterial(BodyRec& b) {
    PhysicsMaterial m{owner->settings_.defaultFriction, owner->settings_.defaultRestitution};
    // A Bullet object has one friction and one restitution, so the first collider speaks for the
    // whole body. Without colliders the world's defaults apply.
    if (!b.colliders.empty()) m = colliders[b.colliders[0]]->collider->material();
    b.object->setFriction(m.friction);
    b.object->setRestitution(m.bounciness);
}

// ---- standalone colliders -----------------------------------------------------------------------

void PhysicsWorld::Impl::CreateStandalone(int cslot, int ownerBody, const btTransform* frame,
                                          int layer) {
    // Gives one collider a body record and a plain collision object of its own. A null frame means
    // the pose is read from the transform; otherwise the given frame is used and the transform is
    // not read for it.
    ColliderRec& rec = *colliders[cslot];
    const int bslot = AllocBody();
    BodyRec& b = *bodies[bslot];
    b.kind = rec.character ? BodyKind::Character
             : rec.trigger ? BodyKind::Trigger
                           : BodyKind::Static;
    b.transform = rec.transform;
    b.watch = rec.watch;  // the collider's: its transform may be unusable here (teardown)
    AddWatchUser(b.watch, true, bslot);
    b.gameObject = rec.gameObject;
    b.colliders = {cslot};
    b.owner = ownerBody;
    b.layer = layer;
    b.offset = rec.offset;
    b.object = std::make_unique<btCollisionObject>();
    b.object->setCollisionShape(rec.shape.get());
    // Lets code holding just the Bullet object find the slot it belongs to.
    b.object->setUserIndex(bslot);
    int flags = 0;
    // A collider known to move (it did before it was last disabled) starts out kinematic.
    b.everMoved = rec.collider->hasMoved_;
    // Neither kind is pushed by contacts, but Bullet expects static objects to stay put and
    // kinematic ones to move, so a collider known to move is kinematic from the start.
    if (b.kind == BodyKind::Character || b.everMoved) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
        // Dispatcher looks at this flag to keep testing the pair while both sides sleep and to
        // wrap its algorithm.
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
        VisitBodyNextSync(bslot);
    } else {
        // Uses the kind, transform and offset filled in above, so it cannot move ahead of them.
        b.object->setWorldTransform(FrameFromTransform(b));
        ReadStamp(b);
    }
    // Comes last because outside a batch the object is added at once, and the pair filter then
    // looks at the record.
    DeferJoin(bslot);
}

// The object leaves the world while it and its shape still exist; then it is released, and any
// compound after it. The colliders' own shapes belong to their records and are not freed here.
void PhysicsWorld::Impl::DestroyBody(int bslot) {
    BodyRec& b = *bodies[bslot];
    RemoveFromWorld(b);
    RemoveWatchUser(b.watch, true, bslot);
    b.object.reset();
    b.compound.reset();
    // The blank record no longer matches the serial of a join still queued for this body.
    b = BodyRec{};
    freeBodies.push_back(bslot);
    rigidSlotsStale = true;
}

// ---- rigid bodies -------------------------------------------------------------------------------

Rigidbody* PhysicsWorld::Impl::FindRigidbody(const Collider* c) const {
    if (rigidObjects.empty()) return nullptr;
    // Starts at the collider's own object and climbs, so the nearest Rigidbody wins.
    for (Transform* t = c->transform(); t; t = t->parent()) {
        // A set lookup that spares most ancestors the component search.
        if (!rigidObjects.count(t->gameObject())) continue;
        Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
        // One that is not registered with this world is passed over and the climb goes on.
        if (rb && rb->physics_ == owner) return rb;
    }
    return nullptr;
}

// Gives the collider's shape centre in the frame of the body's transform, without b.offset.
// Without rotation, a body at x 10 and a collider centred at x 12 give 2. World positions already
// include scale, so none is applied here.
btTransform PhysicsWorld::Impl::RelativeToBody(const ColliderRec& rec, const BodyRec& b) const {
    const Transform* tb = b.transform;
    const btTransform bodyFrame(Bt(tb->rotation()), Bt(tb->position()));
    const Transform* tc = rec.transform;
    const glm::quat rc = tc->rotation();
    const btTransform colliderFrame(Bt(rc), Bt(tc->position() + rc * rec.offset));
    return bodyFrame.inverse() * colliderFrame;
}

void PhysicsWorld::Impl::ApplyGravity(BodyRec& b) {
    btRigidBody* body = b.rigid();
    const bool use = b.rigidbody->useGravity_ && b.kind == BodyKind::Dynamic;
    int flags = body->getFlags();
    // With the flag set, Bullet does not put world gravity on this body when it is added or when
    // the world's gravity changes.
    flags = use ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY);
    body->setFlags(flags);
    body->setGravity(use ? Bt(owner->settings_.gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::ApplyMass(BodyRec& b) {
    btRigidBody* body = b.rigid();
    if (b.kind == BodyKind::Kinematic) {
        // Bullet treats zero mass as infinite, so contacts cannot push a kinematic body.
        body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        const float mass = b.rigidbody->mass_;
        btVector3 inertia(0, 0, 0);
        // Bullet's empty shape cannot compute an inertia, so the formula for a solid ball, 2/5 of
        // mass times radius squared, stands in: at radius 0.5 that is 0.1 times the mass, or 1 for
        // a mass of 10.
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
    // setMassProps changes just the local inertia; this derives the world-space tensor from it and
    // the current rotation.
    body->updateInertiaTensor();
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyRec& b) {
    btRigidBody* body = b.rigid();
    const Rigidbody* rb = b.rigidbody;
    const PhysicsSettings& s = owner->settings_;
    // Both flags are cleared so a body that changes kind does not keep the old one; a dynamic body
    // ends with neither.
    int flags = body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setDamping(DampingFromDrag(rb->drag_), DampingFromDrag(rb->angularDrag_));
    const auto c = rb->constraints_;
    // A factor of 0 stops movement along that axis: freezing Y alone gives (1, 0, 1).
    body->setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                     HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                     HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    body->setSleepingThresholds(s.sleepLinearThreshold, s.sleepAngularThreshold);
    ApplyGravity(b);
    if (b.kind == BodyKind::Dynamic && !s.sleepingEnabled) {
        // Forced, because Bullet's plain setter will not leave this state again once it is set;
        // the branch below needs the same call.
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
        // Reached when sleeping is allowed again or the body is no longer dynamic. Bodies in other
        // states, sleeping ones included, are left as they are.
        body->forceActivationState(ACTIVE_TAG);
    }
}

void PhysicsWorld::Impl::Wake(BodyRec& b) {
    btCollisionObject* o = b.object.get();
    const bool keepAwake = b.kind == BodyKind::Dynamic && !owner->settings_.sleepingEnabled;
    o->forceActivationState(keepAwake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Otherwise the idle time gathered earlier could send the body back to sleep almost at once.
    o->setDeactivationTime(0);
}

// Gives a rigid body the shape of its current solid colliders, keeping its object's pose.
// Uses only cached data, so it is safe while components are being torn down.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    btRigidBody* body = b.rigid();
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = &emptyShape;
    glm::vec3 offset(0.0f);
    // A lone collider on the body's own object can be used directly, with its centre as the
    // object's origin. One on a child object has its own pose relative to the body, so it needs a
    // compound even when it is alone.
    if (b.colliders.size() == 1 && colliders[b.colliders[0]]->sameObject) {
        ColliderRec& rec = *colliders[b.colliders[0]];
        shape = rec.shape.get();
        offset = rec.offset;
        rec.child = -1;
    } else if (!b.colliders.empty()) {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        for (std::size_t i = 0; i < b.colliders.size(); ++i) {
            ColliderRec& rec = *colliders[b.colliders[i]];
            compound->addChildShape(rec.local, rec.shape.get());
            // The child index matches the position in b.colliders, because this loop adds one
            // child for each entry in order.
            rec.child = static_cast<int>(i);
        }
        shape = compound.get();
    }
    const btTransform old = body->getWorldTransform();
    const btQuaternion r = old.getRotation();
    // Undoes the old offset to find the transform's origin, then applies the new one. An object at
    // height 1 with offset 1 has its origin at 0; a new offset of 0.5 puts the object at 0.5, and
    // the GameObject does not appear to move.
    const btVector3 objectOrigin = old.getOrigin() - quatRotate(r, Bt(b.offset));
    const btTransform frame(r, objectOrigin + quatRotate(r, Bt(offset)));
    // Cached algorithms and contacts were made for the old shape and must not be used with the new
    // one.
    if (b.inWorld)
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(),
                                                                  &dispatcher);
    body->setCollisionShape(shape);
    // Frees the previous compound, so it has to follow setCollisionShape, which stops the body
    // pointing at it.
    b.compound = std::move(compound);
    b.offset = offset;
    body->setWorldTransform(frame);
    body->setInterpolationWorldTransform(frame);
    // Needs the new shape for the inertia and the new pose for the world tensor.
    ApplyMass(b);
    ApplyMaterial(b);
    if (b.inWorld) world.updateSingleAabb(body);
}

// Records the link and the relative pose but leaves the Bullet body unchanged; the caller follows
// with RebuildBody. The pose is stored so that later rebuilds need not read transforms.
void PhysicsWorld::Impl::Attach(int bslot, int cslot) {
    BodyRec& b = *bodies[bslot];
    ColliderRec& rec = *colliders[cslot];
    rec.body = bslot;
    rec.sameObject = rec.collider->gameObject() == b.rigidbody->gameObject();
    rec.local = RelativeToBody(rec, b);
    b.colliders.push_back(cslot);
}

void PhysicsWorld::Impl::RebuildColliderShape(ColliderRec& rec) {
    Impl& m = *this;
    rec.shapeStale = false;
    // Held until the function returns, since the body, or a compound inside it, still points at
    // this shape during the swap.
    std::unique_ptr<btCollisionShape> old = std::move(rec.shape);
    m.BuildColliderShape(rec);
    BodyRec& b = *m.bodies[rec.body];
    if (IsRigid(b.kind)) {
        // A compound child is placed by rec.local, which includes the collider's offset and so
        // goes out of date with it. A lone collider on the body's own object uses rec.offset
        // instead.
        if (rec.child >= 0 || !rec.sameObject) rec.local = m.RelativeToBody(rec, b);
        m.RebuildBody(b);
        m.Wake(b);
    } else {
        if (b.inWorld)
            m.broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                b.object->getBroadphaseHandle(), &m.dispatcher);
        b.object->setCollisionShape(rec.shape.get());
        // FrameFromTransform reads b.offset, so it is updated before the object is placed.
        b.offset = rec.offset;
        m.Place(b, m.FrameFromTransform(b), true);
    }
    // The old shape is released only once nothing points at it.
}

}  // namespace engine
