/*
 * Holds a box's full size and hands it on as half extents, announcing each accepted change so the
 * shape can be rebuilt.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

void BoxCollider::SetSize(const glm::vec3& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z)) {
        Log::Error("BoxCollider on '{}': ignored a non-finite size", gameObject()->name());
        return;
    }
    if (value.x <= 0.0f || value.y <= 0.0f || value.z <= 0.0f)
        Log::Warning("BoxCollider on '{}': size ({}, {}, {}) is not positive; using its magnitude",
                     gameObject()->name(), value.x, value.y, value.z);
    // The sign is kept here; ColliderShape::Scaled takes the magnitude later, so -2 is halved to
    // -1 and becomes 1 at unit scale.
    size_ = value;
    NotifyShapeChanged();
}

ColliderShape BoxCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.halfExtents = size_ * 0.5f;
    return s;
}

}  // namespace engine
