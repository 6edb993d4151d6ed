#pragma once
// A convex collider built from a mesh's vertices.

#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

struct MeshData;

/// The convex hull of a mesh's vertex positions. Only convex meshes are supported: a request
/// for a concave mesh is logged and the hull is used.
class MeshCollider final : public Collider {
public:
    /// True when the collider is the convex hull of the mesh (always, see SetConvex).
    bool convex() const { return true; }
    /// Concave mesh colliders are not supported; false is logged and ignored.
    void SetConvex(bool value);
    /// Takes the hull points from the mesh's positions (copied). An empty mesh leaves the
    /// collider without a shape (logged): it then blocks and reports nothing.
    void SetMesh(const MeshData& mesh);
    /// Takes the hull points directly, in the object's local space.
    void SetPoints(std::vector<glm::vec3> points);
    /// The hull points in local space.
    const std::vector<glm::vec3>& points() const { return points_; }

protected:
    ColliderShape LocalShape() const override;

private:
    std::vector<glm::vec3> points_;
};

}  // namespace engine
