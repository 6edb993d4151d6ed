// The glue between PhysicsWorld::Impl and Bullet: building the Bullet world, the dispatcher and
// pair filter it runs with, and how touching materials combine.

#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/TriggerPairAlgorithm.h"

#include <algorithm>
#include <new>

namespace engine {
namespace {

// Two touching surfaces use the average of their values, so neither side's material wins.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Friction 0.2 against 0.8 gives 0.5, where Bullet's own product would give 0.16.
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    // A surface with no bounce still takes half of the other's value: 0 and 0.8 combine to 0.4.
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Drops the pairs the filter now refuses.
struct DropRefused : btOverlapCallback {
    const btOverlapFilterCallback* filter = nullptr;
    // Returning true tells the cache to remove the pair, hence the negated filter answer.
    bool processOverlap(btBroadphasePair& pair) override {
        return !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }
};

// Offers every pair of overlapping broadphase boxes to the pair cache, which keeps the ones the
// filter accepts and already has.
struct OfferOverlaps : btDbvt::ICollide {
    btOverlappingPairCache* cache = nullptr;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        cache->addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data),
                                  static_cast<btBroadphaseProxy*>(b->data));
    }
};

}  // namespace

// Applies a changed filter without taking objects out of the world. Refused pairs are dropped
// first, then overlaps are offered again so that newly accepted ones appear; a pair accepted
// before and after stays in the cache with its contacts.
void PhysicsWorld::Impl::RejudgePairs() {
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    DropRefused drop;
    drop.filter = &filter;
    // Going through the cache with the dispatcher also frees the collision algorithm held by each
    // dropped pair.
    cache->processAllOverlappingPairs(&drop, &dispatcher);
    OfferOverlaps offer;
    offer.cache = cache;
    // Bullet's broadphase keeps recently moved proxies in tree 0 and settled ones in tree 1. Its
    // own update does not test tree 1 against itself, so without the last walk two resting objects
    // that may now pair would stay unpaired until one of them moved.
    btDbvt* sets = broadphase.m_sets;
    sets[0].collideTTpersistentStack(sets[0].m_root, sets[0].m_root, offer);
    sets[0].collideTTpersistentStack(sets[0].m_root, sets[1].m_root, offer);
    sets[1].collideTTpersistentStack(sets[1].m_root, sets[1].m_root, offer);
}

bool PhysicsWorld::Impl::Dispatcher::needsCollision(const btCollisionObject* a,
                                                    const btCollisionObject* b) {
    // Bullet skips a pair when both objects are inactive. Standalone objects are put to sleep as
    // they join the world, so a body asleep inside a trigger would otherwise go untested.
    if (!a->hasContactResponse() || !b->hasContactResponse()) return true;
    return btCollisionDispatcher::needsCollision(a, b);
}

btCollisionAlgorithm* PhysicsWorld::Impl::Dispatcher::findAlgorithm(
    const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
    btPersistentManifold* shared, ebtDispatcherQueryType type) {
    btCollisionAlgorithm* inner = btCollisionDispatcher::findAlgorithm(w0, w1, shared, type);
    // Closest-point queries get Bullet's algorithm as it is; only contact-point pairs involving an
    // object without contact response go on to be wrapped.
    if (!inner || type != BT_CONTACT_POINT_ALGORITHMS) return inner;
    if (w0->getCollisionObject()->hasContactResponse() &&
        w1->getCollisionObject()->hasContactResponse())
        return inner;
    // A compound keeps its pose while a part moves inside it; its parts' pairs come back here
    // one by one and are wrapped instead.
    if (w0->getCollisionShape()->isCompound() || w1->getCollisionShape()->isCompound())
        return inner;
    btCollisionAlgorithmConstructionInfo ci(this, 0);
    // The memory comes from the dispatcher's pool, whose element size ConfigurationInfo raises to
    // fit this type.
    void* mem = allocateCollisionAlgorithm(sizeof(TriggerPairAlgorithm));
    return new (mem) TriggerPairAlgorithm(ci, inner);
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                             btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const BodyRec* a = impl->BodyOf(o0);
    const BodyRec* b = impl->BodyOf(o1);
    // An object without a body record pairs with nothing. AddToWorld passes open group and mask
    // bits, so the decision rests here.
    return a && b && impl->ShouldPair(*a, *b);
}

// Gathers what one step has to look at: stepRigid holds the rigid bodies in the world, stepObjects
// holds those plus the standalone bodies listed as moving. The overrides below walk these lists
// during a step instead of Bullet's full object array.
void PhysicsWorld::Impl::CollectStepObjects() {
    auto byWorldIndex = [](const btCollisionObject* x, const btCollisionObject* y) {
        return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    };
    stepRigid.clear();
    RefreshRigidSlots();
    for (int slot : rigidSlots) {
        const BodyRec& b = *bodies[slot];
        if (b.serial && b.inWorld && IsRigid(b.kind)) stepRigid.push_back(b.object.get());
    }
    // World array order is the order in which Bullet's own loops would meet these objects, so
    // island tags are handed out in the same sequence.
    std::sort(stepRigid.begin(), stepRigid.end(), byWorldIndex);
    stepObjects.assign(stepRigid.begin(), stepRigid.end());
    for (int slot : movingBodies) {
        const BodyRec& b = *bodies[slot];
        if (b.serial && b.inWorld && !IsRigid(b.kind)) stepObjects.push_back(b.object.get());
    }
    std::sort(stepObjects.begin(), stepObjects.end(), byWorldIndex);
    // A slot may be listed in movingBodies more than once. Sorting has put equal pointers side by
    // side, which std::unique needs.
    stepObjects.erase(std::unique(stepObjects.begin(), stepObjects.end()), stepObjects.end());
}

PhysicsWorld::Impl::World::World(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                                 btCollisionConfiguration* c)
    : btDiscreteDynamicsWorld(d, b, s, c) {
    // Bullet made its own island manager; ours replaces it.
    if (m_ownsIslandManager) {
        // Bullet built its manager with placement new in aligned memory, so it is destroyed by
        // hand and freed with the matching call.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = &islands;
    // Keeps Bullet's destructor from freeing islands, which is a member and not a heap block.
    m_ownsIslandManager = false;
}

void PhysicsWorld::Impl::IslandManager::updateActivationState(btCollisionWorld* world,
                                                              btDispatcher* dispatcher) {
    if (!impl->inBulletStep) {
        btSimulationIslandManager::updateActivationState(world, dispatcher);
        return;
    }
    // Tags are dense and skip static and kinematic bodies: dynamic, kinematic, dynamic gives 0, no
    // new tag, 1, and a union-find of two elements. findUnions then merges the tags of touching
    // bodies.
    int index = 0;
    for (btCollisionObject* o : impl->stepRigid) {
        if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(btScalar(1));
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void PhysicsWorld::Impl::IslandManager::storeIslandActivationState(btCollisionWorld* world) {
    if (!impl->inBulletStep) {
        btSimulationIslandManager::storeIslandActivationState(world);
        return;
    }
    // Must count over the same list, in the same order, as updateActivationState, or a body would
    // read another body's island.
    int index = 0;
    for (btCollisionObject* o : impl->stepRigid) {
        if (o->isStaticOrKinematicObject()) {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
            continue;
        }
        o->setIslandTag(getUnionFind().find(index));
        // Bullet's island building later reads m_sz as an index into the world's object array. The
        // list here is a subset, so the running index would point at the wrong object.
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
    }
}

void PhysicsWorld::Impl::World::updateAabbs() {
    // Outside the step (a query, a debug draw) every object is looked at, as Bullet does.
    if (!impl->inBulletStep) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // An object at rest keeps its old box, so whatever moves a standalone object must also mark it
    // active.
    for (btCollisionObject* o : impl->stepObjects)
        if (getForceUpdateAllAabbs() || o->isActive()) updateSingleAabb(o);
}

void PhysicsWorld::Impl::World::saveKinematicState(btScalar timeStep) {
    if (!impl->inBulletStep) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    // Standalone bodies are plain collision objects that upcast would turn into null, so the rigid
    // list covers everything this loop can affect.
    for (btCollisionObject* o : impl->stepRigid) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

// The pool's elements must hold the largest custom algorithm, since the pool does not enlarge an
// element on request. A new algorithm type allocated from it belongs in this maximum.
btDefaultCollisionConstructionInfo PhysicsWorld::Impl::ConfigurationInfo() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize =
        static_cast<int>(std::max(sizeof(TriggerPairAlgorithm), sizeof(ParallelCylinderAlgorithm)));
    return info;
}

PhysicsWorld::Impl::Impl(PhysicsWorld* o)
    : owner(o), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    // These back pointers must be set before the first object joins, because the filter and the
    // world overrides follow them without a check.
    filter.impl = this;
    world.impl = this;
    world.islands.impl = this;
    // Each custom creator keeps Bullet's own creator for the same shapes in general. The
    // dispatcher copied the configuration's table when it was built, so registering replaces just
    // the dispatcher's entry.
    cylinders.general =
        config.getCollisionAlgorithmCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE);
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                           &cylinders);
    cylinderBox.general =
        config.getCollisionAlgorithmCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
    boxCylinder.general =
        config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE);
    // The table is looked up by ordered shape types, so cylinder against box and box against
    // cylinder each need an entry.
    dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &cylinderBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                           &boxCylinder);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // Moving objects are marked active when they move; everything else keeps its box.
    world.setForceUpdateAllAabbs(false);
    // These callbacks are Bullet globals, so they apply to each Bullet world in the process.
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
    rigidSlots.reserve(64);
    changes.Reserve(1024);
    watchUsers.reserve(1024);
    changedScratch.reserve(256);
    syncColliders.reserve(256);
    syncBodies.reserve(256);
    bodyVisits.reserve(64);
    stepRigid.reserve(64);
    stepObjects.reserve(64);
    layerMasks.fill(0xffffffffu);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet holds raw pointers to objects the records own. They are taken out here, while they
    // still exist, so the order in which members are destroyed afterwards does not matter.
    for (auto& b : bodies)
        if (b && b->object && b->inWorld) world.removeCollisionObject(b->object.get());
}

}  // namespace engine
