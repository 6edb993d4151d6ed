#pragma once
// An oriented box collider.

#include "engine/physics/Collider.h"

namespace engine {

/// A box of the given size around the collider's centre, oriented with its object.
class BoxCollider final : public Collider {
public:
    /// Full size along each local axis, before the object's scale (default 1, 1, 1).
    const glm::vec3& size() const { return size_; }
    /// Sets the size; non-finite values are refused, zero or negative ones are logged and
    /// replaced by their magnitude (at least ColliderShape::kMinExtent).
    void SetSize(const glm::vec3& value);

protected:
    ColliderShape LocalShape() const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
