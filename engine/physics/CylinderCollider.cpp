#include "engine/physics/CylinderCollider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

void CylinderCollider::SetRadius(float value) {
    if (!std::isfinite(value)) {
        Log::Error("CylinderCollider on '{}': ignored a non-finite radius", gameObject()->name());
        return;
    }
    if (value <= 0.0f)
        Log::Warning("CylinderCollider on '{}': radius {} is not positive; using its magnitude",
                     gameObject()->name(), value);
    radius_ = value;
    NotifyShapeChanged();
}

void CylinderCollider::SetHeight(float value) {
    if (!std::isfinite(value)) {
        Log::Error("CylinderCollider on '{}': ignored a non-finite height", gameObject()->name());
        return;
    }
    if (value <= 0.0f)
        Log::Warning("CylinderCollider on '{}': height {} is not positive; using its magnitude",
                     gameObject()->name(), value);
    height_ = value;
    NotifyShapeChanged();
}

void CylinderCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CylinderCollider on '{}': direction {} is not 0 (x), 1 (y) or 2 (z)",
                   gameObject()->name(), axis);
        return;
    }
    direction_ = axis;
    NotifyShapeChanged();
}

ColliderShape CylinderCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Cylinder;
    s.radius = radius_;
    s.height = height_;
    s.axis = direction_;
    return s;
}

}  // namespace engine
