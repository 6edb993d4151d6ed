/*
 * Describes a capsule by radius, height and local axis: the base class checks and stores each new
 * value and announces the change, and LocalShape copies the fields before any scale applies.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::SetRadius(float value) {
    SetShapeSize(radius_, value, "CapsuleCollider", "radius");
}

void CapsuleCollider::SetHeight(float value) {
    SetShapeSize(height_, value, "CapsuleCollider", "height");
}

void CapsuleCollider::SetDirection(int axis) {
    SetShapeAxis(direction_, axis, "CapsuleCollider");
}

ColliderShape CapsuleCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = direction_;
    return s;
}

}  // namespace engine
