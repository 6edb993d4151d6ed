#pragma once
// A capsule moved by code that slides along what it meets instead of being pushed by physics.

#include "engine/physics/Collider.h"

namespace engine {

/// An upright capsule moved by Move. It stops at and slides along solid colliders, climbs
/// ledges up to stepOffset, and reports the sides it touched. It applies no gravity of its
/// own: callers add gravity to the motion they pass, so a runner that follows a road decides
/// for itself when it falls. Trigger colliders it overlaps are reported through the usual
/// trigger callbacks.
/// The capsule ignores the object's rotation; its centre, radius and height scale with the
/// object. isTrigger is ignored: a controller is always solid.
class CharacterController final : public Collider {
public:
    /// Moves by motion (world units) and returns where it touched something. Does nothing
    /// (logged) while the controller is disabled or motion is not finite.
    CollisionFlags Move(const glm::vec3& motion);

    /// True when the last Move ended on a walkable surface. A controller that is not rising and
    /// finds walkable ground within skinWidth + 2 cm below settles onto it and is grounded, so
    /// standing or walking on flat ground stays grounded every frame.
    bool isGrounded() const { return isGrounded_; }
    /// Where the last Move touched something.
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    /// Displacement of the last Move divided by the frame's delta time, world units per second.
    const glm::vec3& velocity() const { return velocity_; }

    /// Capsule radius before scale (default 0.5).
    float radius() const { return radius_; }
    void SetRadius(float value);
    /// Capsule height including both caps, before scale (default 2).
    float height() const { return height_; }
    void SetHeight(float value);
    /// Gap the controller keeps between its capsule and what it touches, world units (default
    /// 0.08).
    float skinWidth() const { return skinWidth_; }
    void SetSkinWidth(float value);
    /// Tallest ledge the controller climbs while moving sideways, world units (default 0.3).
    float stepOffset() const { return stepOffset_; }
    void SetStepOffset(float value);
    /// Steepest walkable slope, degrees (default 45).
    float slopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees);
    /// Moves shorter than this are skipped, world units (default 0.001).
    float minMoveDistance() const { return minMoveDistance_; }
    void SetMinMoveDistance(float value);

protected:
    ColliderShape LocalShape() const override;
    bool IsCharacter() const override { return true; }

private:
    // One pass of collide-and-slide; returns the flags of the surfaces met.
    CollisionFlags Slide(glm::vec3& position, glm::vec3 motion, bool vertical);
    bool Walkable(const glm::vec3& normal) const;

    float radius_ = 0.5f;
    float height_ = 2.0f;
    float skinWidth_ = 0.08f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float minMoveDistance_ = 0.001f;
    bool isGrounded_ = false;
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    glm::vec3 velocity_{0.0f};
};

}  // namespace engine
