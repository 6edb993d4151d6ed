#pragma once
// A solid cylinder collider (flat caps): pins and coins.

#include "engine/physics/Collider.h"

namespace engine {

/// A cylinder around the collider's centre along one local axis.
class CylinderCollider final : public Collider {
public:
    /// Radius before the object's scale (default 0.5).
    float radius() const { return radius_; }
    /// Sets the radius; non-finite values are refused, zero or negative ones are logged.
    void SetRadius(float value);
    /// Length along the axis before the object's scale (default 2).
    float height() const { return height_; }
    /// Sets the length; non-finite values are refused, zero or negative ones are logged.
    void SetHeight(float value);
    /// Local axis of the cylinder: 0 x, 1 y (default), 2 z.
    int direction() const { return direction_; }
    /// Sets the axis; values outside 0..2 are refused with a log line.
    void SetDirection(int axis);

protected:
    ColliderShape LocalShape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
