/*
 * Stores the sphere's radius through the shared size setter and describes it, still unscaled, as a
 * ColliderShape.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetRadius(float value) {
    SetShapeSize(radius_, value, "SphereCollider", "radius");
}

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius_;
    return s;
}

}  // namespace engine
