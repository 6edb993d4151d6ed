/*
 * Holds a cylinder's sizes and axis, changes them through shared setter helpers, and copies them
 * into a fresh shape on request.
 */
#include "engine/physics/CylinderCollider.h"

namespace engine {

void CylinderCollider::SetRadius(float value) {
    SetShapeSize(radius_, value, "CylinderCollider", "radius");
}

void CylinderCollider::SetHeight(float value) {
    SetShapeSize(height_, value, "CylinderCollider", "height");
}

void CylinderCollider::SetDirection(int axis) {
    SetShapeAxis(direction_, axis, "CylinderCollider");
}

// The object's scale is not applied here; ColliderShape::Scaled does that.
ColliderShape CylinderCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Cylinder;
    s.radius = radius_;
    s.height = height_;
    s.axis = direction_;
    return s;
}

}  // namespace engine
