// Spatial queries: sphere overlaps and ray casts, and the nearest-point helpers they share.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

// Signed distance from a point to a convex shape's surface (margins ignored), and the
// nearest surface point. Negative inside.
float PhysicsWorld::Impl::PointToConvex(const btConvexShape* shape, const btTransform& frame,
                                        const btVector3& p, btVector3& nearest) {
    // The point is a sphere of radius zero, so the distance between the two shapes is the distance
    // to the point. GJK handles a point outside the shape and EPA one inside, which gives the
    // negative distance. Both solvers are members shared by every call.
    btGjkPairDetector gjk(&pointShape, shape, &simplex, &epa);
    gjk.setIgnoreMargin(true);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = btTransform(btQuaternion::getIdentity(), p);
    in.m_transformB = frame;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // Without a result the point counts as lying on the surface, so NearestOnCollider treats it as
    // inside.
    if (!out.m_hasResult) {
        nearest = p;
        return 0.0f;
    }
    nearest = out.m_pointInWorld;
    return out.m_distance;
}

// Nearest point of a collider (at its simulated pose) to p, and whether p lies inside.
bool PhysicsWorld::Impl::NearestOnCollider(ColliderRec& rec, const btTransform& frame,
                                           const glm::vec3& p, glm::vec3& out) {
    // False means there is no geometry and out is left unset, so callers test the result before
    // reading it.
    if (rec.scaled.kind == ShapeKind::None) return false;
    if (rec.scaled.kind == ShapeKind::ConvexHull) {
        btVector3 nearest;
        const float d =
            PointToConvex(static_cast<btConvexShape*>(rec.shape.get()), frame, Bt(p), nearest);
        // A point inside a hull is its own nearest point. At a depth of 2 the surface point is 2
        // away, and a sphere of radius 0.5 around p would wrongly miss the hull.
        out = d <= 0.0f ? p : Gl(nearest);
        return true;
    }
    // The scale is already in the cached geometry and the frame only rotates and moves, so
    // distances measured in it hold in the world.
    const glm::vec3 local = Gl(frame.invXform(Bt(p)));
    out = Gl(frame(Bt(rec.scaled.ClosestPointLocal(local))));
    return true;
}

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
    // Picks up transforms changed since the last sync; with the setting off, the query sees the
    // poses the simulation last had. Waiting joins are flushed by ForEachProxy.
    if (settings_.autoSyncTransforms) m.Sync(false);
    const bool hitTriggers = m.HitsTriggers(triggers);
    const float r2 = radius * radius;
    m.overlapScratch.clear();
    const btVector3 c = Bt(center);
    const btVector3 ext(radius, radius, radius);
    // The box around the sphere only preselects objects; its corners reach beyond the radius, so
    // each collider still gets the exact distance test.
    m.ForEachProxy(c - ext, c + ext, [&](const btCollisionObject* o) {
        const BodyRec* b = m.BodyOf(o);
        if (!b) return;
        for (int slot : b->colliders) {
            ColliderRec& rec = *m.colliders[slot];
            if (rec.trigger && !hitTriggers) continue;
            // The layer comes from the collider's own object, since the colliders of one rigid
            // body can sit on objects with different layers.
            if (!(layerMask & Layers::MaskOf(rec.collider->gameObject()->layer()))) continue;
            glm::vec3 nearest;
            if (!m.NearestOnCollider(rec, m.ShapeWorldTransform(rec), center, nearest)) continue;
            const glm::vec3 d = nearest - center;
            // Touching counts: with radius 2, a nearest point exactly 2 away gives 4 <= 4.
            if (glm::dot(d, d) <= r2) m.overlapScratch.emplace_back(rec.instanceId, rec.collider);
        }
    });
    // Sorting by instance id makes the order independent of the broadphase tree. When the buffer
    // is too small, the lowest ids are kept, not the nearest colliders.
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
    // The clipped length given to Bullet, so a hit fraction of 1 means this distance.
    float length = 0.0f;
    RaycastHit best;
    std::vector<RaycastHit>* hits = nullptr;

    // Accepts every object here because one object may hold colliders with different layers and
    // trigger flags; addSingleResult filters them one by one.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

// Bullet shortens the ray to the returned fraction, so a rejected hit returns the current one
// unchanged and hides nothing behind it.
btScalar PhysicsWorld::Impl::RayCollector::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                                           bool normalInWorldSpace) {
    const BodyRec* b = m->BodyOf(r.m_collisionObject);
    if (!b) return m_closestHitFraction;
    // For a compound shape Bullet puts the child index in the triangle index. ColliderAt looks it
    // up in the body's collider list, so both must keep the same order.
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const int slot = m->ColliderAt(*b, index);
    if (slot < 0) return m_closestHitFraction;
    ColliderRec& rec = *m->colliders[slot];
    if (rec.trigger && !hitTriggers) return m_closestHitFraction;
    if (!(mask & Layers::MaskOf(rec.collider->gameObject()->layer()))) return m_closestHitFraction;
    const btTransform frame = m->ShapeWorldTransform(rec);
    glm::vec3 nearest;
    // A hull returns the origin itself when it lies inside. An origin within 1e-5 of the surface
    // is skipped as well.
    if (m->NearestOnCollider(rec, frame, origin, nearest) && glm::length(nearest - origin) < 1e-5f)
        return m_closestHitFraction;  // starts inside this collider
    // Despite the field's name, the normal may already be in world space; only a local one is
    // rotated.
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit hit;
    // The direction has unit length, so a fraction of 0.25 on a length of 40 is a distance of 10.
    hit.distance = static_cast<float>(r.m_hitFraction) * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = glm::length(Gl(n)) > 1e-12f ? glm::normalize(Gl(n)) : -direction;
    hit.collider = rec.collider;
    // The fraction stays as it was, so Bullet goes on reporting colliders farther along the ray.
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
        // One unit of padding keeps rounding from cutting off hits at the edge of the box.
        const float l = lo[i] - 1.0f, h = hi[i] + 1.0f;
        // A ray parallel to these two planes never crosses them, so it misses unless it starts
        // between them; dividing by the tiny component would be meaningless.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < l || o[i] > h) return 0.0f;
            continue;
        }
        // Distances at which the ray enters and leaves this slab. From x = -10 along +x, a padded
        // slab from -3 to 6 gives 7 and 16, so an unlimited ray is cut to 16.
        float a = (l - o[i]) / d[i], b = (h - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        // Also catches a box wholly behind the origin, where the exit distance is negative and t0
        // is at least 0.
        if (t0 > t1) return 0.0f;
    }
    return t1;
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, unsigned layerMask, QueryTriggerInteraction triggers) {
    RaycastHit one;
    const int n = RaycastAll(origin, direction, maxDistance, &one, -1, layerMask, triggers);
    // On a miss the caller's hit keeps its old value.
    if (n > 0) hit = one;
    return n > 0;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             RaycastHit* results, int capacity, unsigned layerMask,
                             QueryTriggerInteraction triggers) {
    // capacity -1 is the nearest-hit mode used by Raycast (one result, no list).
    const bool nearestOnly = capacity == -1;
    // An infinite maximum distance is allowed, since ClipRay makes it finite; a direction of
    // almost no length cannot be normalized.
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
    // Must come before ClipRay, which reads the broadphase bounds: a collider still waiting to
    // join could lie outside them and be missed.
    if (!m.pendingJoins.empty()) m.FlushJoins(false);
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
    // Bullet reports hits in no useful order, so they are sorted before the cut: hits at 9, 3 and
    // 6 with a capacity of 2 give 3 and 6.
    std::sort(m.rayScratch.begin(), m.rayScratch.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    const int n = std::min(capacity, static_cast<int>(m.rayScratch.size()));
    for (int i = 0; i < n; ++i) results[i] = m.rayScratch[i];
    return n;
}

}  // namespace engine
