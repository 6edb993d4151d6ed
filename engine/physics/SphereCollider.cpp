#include "engine/physics/SphereCollider.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float value) {
    if (!std::isfinite(value)) {
        Log::Error("SphereCollider on '{}': ignored a non-finite radius", gameObject()->name());
        return;
    }
    if (value <= 0.0f)
        Log::Warning("SphereCollider on '{}': radius {} is not positive; using its magnitude",
                     gameObject()->name(), value);
    radius_ = value;
    NotifyShapeChanged();
}

ColliderShape SphereCollider::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius_;
    return s;
}

}  // namespace engine
