/*
 * Turns mesh vertices into convex hull input: SetMesh passes positions to SetPoints, which filters
 * and stores them, and LocalShape lends them out by pointer.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/render/MeshData.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

void MeshCollider::SetConvex(bool value) {
    if (!value)
        Log::Warning(
            "MeshCollider on '{}': concave mesh colliders are not supported; using the convex hull",
            gameObject()->name());
}

void MeshCollider::SetMesh(const MeshData& mesh) {
    SetPoints(mesh.positions);
}

void MeshCollider::SetPoints(std::vector<glm::vec3> points) {
    std::size_t kept = 0;
    // Compacts in place: kept never passes the read position, so no unread point is overwritten.
    // Of 5 points with the third non-finite, 4 stay in order.
    for (const glm::vec3& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) points[kept++] = p;
    if (kept != points.size())
        Log::Error("MeshCollider on '{}': dropped {} non-finite vertices", gameObject()->name(),
                   points.size() - kept);
    points.resize(kept);
    if (points.empty())
        Log::Warning("MeshCollider on '{}': the mesh has no vertices; the collider has no shape",
                     gameObject()->name());
    points_ = std::move(points);
    // Must follow the store, since LocalShape reads points_.
    NotifyShapeChanged();
}

ColliderShape MeshCollider::LocalShape() const {
    ColliderShape s;
    if (points_.empty()) return s;
    s.kind = ShapeKind::ConvexHull;
    // Borrowed, not copied: valid only while this collider lives.
    s.points = &points_;
    return s;
}

}  // namespace engine
