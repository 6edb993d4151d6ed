#pragma once
// Reduces a convex collider's points to the corners of their hull, the way Bullet does.

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

/// The corners of a point set's convex hull. Bullet snaps the points to a grid across their box
/// before it builds the hull, so the corners it keeps are the snapped points; both paths here
/// give those same coordinates.
class ConvexHullReducer {
public:
    /// The most points TryAllCorners looks at; larger sets go to Bullet.
    static constexpr std::size_t kMaxQuickPoints = 16;
    /// When every one of 4..kMaxQuickPoints points is a corner of a solid hull (a road strip, a
    /// box), fills corners with Bullet's snapped coordinates in the input order and returns
    /// true; otherwise (flat, repeated or inner points, non-finite input) returns false.
    static bool TryAllCorners(const std::vector<glm::vec3>& points,
                              std::vector<glm::vec3>& corners);
    /// The corners Bullet's own hull reduction keeps, in its order.
    static std::vector<glm::vec3> BulletCorners(const std::vector<glm::vec3>& points);
};

}  // namespace engine
