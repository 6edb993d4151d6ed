#pragma once
// Plain description of a collider's geometry in its own frame (the collider's centre, oriented
// like its object), and the exact geometric tests the queries use. Holds no physics-engine data.

#include "engine/render/MeshData.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace engine {

/// The kinds of solid a collider can be.
enum class ShapeKind { None, Box, Sphere, Capsule, Cylinder, ConvexHull };

/// Geometry of one collider. Sizes are world units once Scaled() has applied the object's scale.
struct ColliderShape {
    /// Smallest half size any shape keeps (world units); smaller or degenerate sizes grow to it.
    static constexpr float kMinExtent = 1e-4f;

    /// Which solid this is.
    ShapeKind kind = ShapeKind::None;
    /// Box: half size along each local axis.
    glm::vec3 halfExtents{0.5f};
    /// Sphere, capsule, cylinder: radius.
    float radius = 0.5f;
    /// Capsule: total height including both caps. Cylinder: length along its axis.
    float height = 2.0f;
    /// Capsule, cylinder: local axis index (0 x, 1 y, 2 z).
    int axis = 1;
    /// Convex hull: points in the collider's local space (owned by the collider).
    const std::vector<glm::vec3>* points = nullptr;
    /// Convex hull: scale to apply to every point.
    glm::vec3 pointScale{1.0f};

    /// This shape with an object's lossy scale applied (absolute values, sizes kept at least
    /// kMinExtent). Spheres take the largest scale component, capsules and cylinders the largest
    /// of the two components across their axis.
    ColliderShape Scaled(const glm::vec3& scale) const;

    /// Axis-aligned bounds of the shape placed at the world pose (position, rotation).
    Bounds WorldBounds(const glm::vec3& position, const glm::quat& rotation) const;

    /// Closest point of the solid to p, both in the shape's frame; p itself when inside.
    /// Convex hulls are answered by the physics world (this returns p for them).
    glm::vec3 ClosestPointLocal(const glm::vec3& p) const;

    /// True for the kinds ClosestPointLocal answers exactly.
    bool IsPrimitive() const {
        return kind == ShapeKind::Box || kind == ShapeKind::Sphere || kind == ShapeKind::Capsule ||
               kind == ShapeKind::Cylinder;
    }
};

}  // namespace engine
