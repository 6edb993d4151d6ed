#pragma once
// A sphere collider.

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere around the collider's centre; scaled by the largest component of the object's scale.
class SphereCollider final : public Collider {
public:
    /// Radius before the object's scale, world units (default 0.5).
    float radius() const { return radius_; }
    /// Sets the radius; non-finite values are refused, zero or negative ones are logged.
    void SetRadius(float value);

protected:
    ColliderShape LocalShape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
