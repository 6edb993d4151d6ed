/*
 * Does the geometry of collider shapes, switching on their kind: applying an object's scale,
 * finding world bounds and finding the nearest point of the solid. Scaled has to run first,
 * because it makes sizes positive and the other two use them as they stand; a negative half extent
 * would swap the limits of the box clamp. Hull points are never rewritten, only multiplied by
 * pointScale when read.
 */
#include "engine/physics/ColliderShape.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float AtLeastMin(float v) {
    // Tested first because std::max would let an infinite size through.
    if (!std::isfinite(v)) return ColliderShape::kMinExtent;
    return std::max(std::abs(v), ColliderShape::kMinExtent);
}

// The two axes other than `axis`.
void OtherAxes(int axis, int& a, int& b) {
    // Wraps round, so axis 1 gives 2 and 0.
    a = (axis + 1) % 3;
    b = (axis + 2) % 3;
}

}  // namespace

ColliderShape ColliderShape::Scaled(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    ColliderShape out = *this;
    switch (kind) {
        case ShapeKind::Box:
            out.halfExtents = {AtLeastMin(halfExtents.x * s.x), AtLeastMin(halfExtents.y * s.y),
                               AtLeastMin(halfExtents.z * s.z)};
            break;
        case ShapeKind::Sphere:
            // A sphere stays a sphere under uneven scale by taking the largest factor: radius 0.5
            // at scale (1, 2, 3) becomes 1.5.
            out.radius = AtLeastMin(radius * std::max({s.x, s.y, s.z}));
            break;
        case ShapeKind::Capsule:
        case ShapeKind::Cylinder: {
            int a, b;
            OtherAxes(axis, a, b);
            // The radius follows the larger scale across the axis and the height the scale along
            // it: radius 0.5, height 2, axis 1 at scale (2, 3, 1) gives radius 1 and height 6.
            out.radius = AtLeastMin(radius * std::max(s[a], s[b]));
            out.height = AtLeastMin(height * s[axis]);
            break;
        }
        case ShapeKind::ConvexHull:
            out.pointScale = pointScale * s;
            break;
        case ShapeKind::None:
            break;
    }
    return out;
}

Bounds ColliderShape::WorldBounds(const glm::vec3& position, const glm::quat& rotation) const {
    const glm::mat3 r = glm::mat3_cast(rotation);
    glm::vec3 ext(0.0f);
    switch (kind) {
        case ShapeKind::Box:
            // glm matrices are indexed column first, so r[j][i] is the reach of local axis j along
            // world axis i. A unit half-extent box turned 45 degrees about y gets about (1.41, 1,
            // 1.41).
            for (int i = 0; i < 3; ++i)
                ext[i] = std::abs(r[0][i]) * halfExtents.x + std::abs(r[1][i]) * halfExtents.y +
                         std::abs(r[2][i]) * halfExtents.z;
            break;
        case ShapeKind::Sphere:
            ext = glm::vec3(radius);
            break;
        case ShapeKind::Capsule: {
            // Height includes both caps, so radius 0.5 and height 2 leave a half segment of 0.5; a
            // height of at most twice the radius leaves a sphere.
            const float half = std::max(0.0f, height * 0.5f - radius);
            ext = glm::abs(r[axis] * half) + glm::vec3(radius);
            break;
        }
        case ShapeKind::Cylinder: {
            const glm::vec3 a = r[axis];
            // Adds the reach of the axis to that of the end disc; the max keeps rounding from
            // putting a negative number under the root.
            for (int i = 0; i < 3; ++i)
                ext[i] = std::abs(a[i]) * height * 0.5f +
                         radius * std::sqrt(std::max(0.0f, 1.0f - a[i] * a[i]));
            break;
        }
        case ShapeKind::ConvexHull: {
            if (!points || points->empty()) break;
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (const glm::vec3& p : *points) {
                const glm::vec3 w = r * (p * pointScale);
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            // A hull need not be centred on its origin, so the box keeps its own centre, already
            // rotated, and is then moved by position.
            Bounds b = Bounds::FromMinMax(lo, hi);
            b.center += position;
            return b;
        }
        case ShapeKind::None:
            break;
    }
    return {position, ext};
}

glm::vec3 ColliderShape::ClosestPointLocal(const glm::vec3& p) const {
    switch (kind) {
        case ShapeKind::Box:
            return glm::clamp(p, -halfExtents, halfExtents);
        case ShapeKind::Sphere: {
            const float d = glm::length(p);
            // Returning inside points first also avoids dividing by a zero length at the centre.
            return d <= radius ? p : p * (radius / d);
        }
        case ShapeKind::Capsule: {
            const float half = std::max(0.0f, height * 0.5f - radius);
            glm::vec3 q(0.0f);
            q[axis] = std::clamp(p[axis], -half, half);
            const glm::vec3 d = p - q;
            const float len = glm::length(d);
            return len <= radius ? p : q + d * (radius / len);
        }
        case ShapeKind::Cylinder: {
            // A cylinder is a slab times a disc in orthogonal coordinates, so clamping each
            // part on its own gives the nearest point.
            int a, b;
            OtherAxes(axis, a, b);
            glm::vec3 q = p;
            q[axis] = std::clamp(p[axis], -height * 0.5f, height * 0.5f);
            const float rho = std::sqrt(p[a] * p[a] + p[b] * p[b]);
            if (rho > radius) {
                q[a] = p[a] * (radius / rho);
                q[b] = p[b] * (radius / rho);
            }
            return q;
        }
        case ShapeKind::ConvexHull:
        case ShapeKind::None:
            break;
    }
    return p;
}

}  // namespace engine
