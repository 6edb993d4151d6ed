#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

void CapsuleCollider::SetRadius(float value) {
    if (!std::isfinite(value)) {
        Log::Error("CapsuleCollider on '{}': ignored a non-finite radius", gameObject()->name());
        return;
    }
    if (value <= 0.0f)
        Log::Warning("CapsuleCollider on '{}': radius {} is not positive; using its magnitude",
                     gameObject()->name(), value);
    radius_ = value;
    NotifyShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    if (!std::isfinite(value)) {
        Log::Error("CapsuleCollider on '{}': ignored a non-finite height", gameObject()->name());
        return;
    }
    if (value <= 0.0f)
        Log::Warning("CapsuleCollider on '{}': height {} is not positive; using its magnitude",
                     gameObject()->name(), value);
    height_ = value;
    NotifyShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider on '{}': direction {} is not 0 (x), 1 (y) or 2 (z)",
                   gameObject()->name(), axis);
        return;
    }
    direction_ = axis;
    NotifyShapeChanged();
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
