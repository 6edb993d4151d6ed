#pragma once
// Base of every collider component: the shape a GameObject has in the physics world.

#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshData.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// A solid or trigger volume attached to a GameObject. While enabled and active it takes part
/// in the world's PhysicsWorld; disabling or destroying it removes it at once, so no contact
/// callback reaches it afterwards and no trigger exit is sent for it (to either side). The
/// object's lossy scale applies to the shape. Without a Rigidbody in its parents a collider is
/// static, but it follows its transform when that moves (synced before each step), so moving
/// it into a trigger is reported.
class Collider : public Component {
public:
    /// Leaves the physics world if still in it.
    ~Collider() override;

    /// True when the collider reports overlaps (OnTriggerEnter/Exit) instead of blocking.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    /// Centre of the shape in the object's local space (scaled with the object).
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& value);
    /// The surface material; the world's default friction and bounciness when none was set.
    PhysicsMaterial material() const;
    /// Gives the collider its own surface material.
    void SetMaterial(const PhysicsMaterial& value);
    /// True when SetMaterial gave the collider its own material.
    bool hasMaterial() const { return material_.has_value(); }

    /// World-space axis-aligned bounds of the shape at the transform's current pose.
    Bounds bounds() const;
    /// The point of the solid closest to position (world space), at the transform's current
    /// pose; position itself when it lies inside.
    glm::vec3 ClosestPoint(const glm::vec3& position) const;
    /// The rigid body this collider moves with, or nullptr when it is static.
    Rigidbody* attachedRigidbody() const;
    /// True while the collider is part of a physics world.
    bool isRegistered() const { return physics_ != nullptr; }

    /// The shape with the object's lossy scale applied, in the shape frame.
    ColliderShape ScaledShape() const;
    /// World pose of the shape frame: the transform's pose moved by the scaled centre.
    void ShapeFrame(glm::vec3& position, glm::quat& rotation) const;

    /// Joins the World's physics world.
    void OnEnable() final;
    /// Leaves the physics world at once: no callback reaches the collider afterwards.
    void OnDisable() final;

protected:
    /// The shape before the object's scale is applied.
    virtual ColliderShape LocalShape() const = 0;
    /// Character controllers are moved by Move and never act as triggers.
    virtual bool IsCharacter() const { return false; }
    /// Subclasses call this after changing a size so the physics world rebuilds the shape.
    void NotifyShapeChanged();
    /// Stores a size of the shape (world units before scale; `what` names it in log lines, as
    /// `type` names the collider): refuses a non-finite value, warns about a non-positive one,
    /// then rebuilds the shape.
    void SetShapeSize(float& size, float value, const char* type, const char* what);
    /// Stores the shape's local axis (0 x, 1 y, 2 z); refuses anything else with a log line.
    void SetShapeAxis(int& axis, int value, const char* type);
    /// The physics world the collider is registered with, or nullptr.
    PhysicsWorld* physicsWorld() const { return physics_; }

private:
    friend class PhysicsWorld;

    PhysicsWorld* physics_ = nullptr;
    int slot_ = -1;
    bool isTrigger_ = false;
    bool hasMoved_ = false;  // its transform moved while it was in a physics world
    glm::vec3 center_{0.0f};
    std::optional<PhysicsMaterial> material_;
};

}  // namespace engine
