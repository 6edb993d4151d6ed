#pragma once
// A body moved by the physics simulation.

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class PhysicsWorld;

/// Makes its GameObject a simulated body: the solid colliders on the object and its children
/// (down to the next Rigidbody) become its shape, gravity and forces move it, and after each
/// step its pose is written back to the transform. Moving the transform in code teleports the
/// body. A kinematic body is moved only by its transform or MovePosition/MoveRotation and
/// pushes dynamic bodies. Values set while the component is disabled are kept and applied when
/// it is enabled. Colliders join a body when either is enabled; re-parenting a collider later
/// does not move it to another body until it is re-enabled. Trigger colliders ride along with
/// the body but stay separate triggers. The body's centre of mass is its single collider's
/// centre, or the object's origin when several colliders make up its shape.
class Rigidbody final : public Component {
public:
    /// Leaves the physics world if still in it.
    ~Rigidbody() override;

    /// Mass in kilograms (default 1). Non-positive or non-finite values are refused (logged).
    float mass() const { return mass_; }
    void SetMass(float value);
    /// Linear drag, per second (default 0): velocity decays like exp(-drag * t).
    float drag() const { return drag_; }
    void SetDrag(float value);
    /// Angular drag, per second (default 0.05).
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    /// True when the body is moved by code rather than simulated.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    /// True when the world's gravity acts on the body (default true).
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    /// Frozen axes of motion and rotation, in world axes.
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints value);

    /// Linear velocity, world units per second.
    glm::vec3 velocity() const;
    /// Sets the linear velocity and wakes the body; ignored (logged) when not finite.
    void SetVelocity(const glm::vec3& value);
    /// Angular velocity, radians per second about each world axis.
    glm::vec3 angularVelocity() const;
    /// Sets the angular velocity and wakes the body; ignored (logged) when not finite.
    void SetAngularVelocity(const glm::vec3& value);

    /// World position of the body's object as the simulation has it.
    glm::vec3 position() const;
    /// World rotation of the body's object as the simulation has it.
    glm::quat rotation() const;
    /// World position of the centre of mass (the single collider's centre, else the object's
    /// origin).
    glm::vec3 worldCenterOfMass() const;

    /// Applies a force at the centre of mass, read according to mode. Wakes the body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Applies a torque (world axes; newton-metres for Force), read according to mode.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    /// Applies a force at a world point, which also turns the body.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    /// A blast at a point: nothing happens beyond explosionRadius (0 = any
    /// distance). The force acts at the point of the body's colliders nearest the explosion
    /// (the centre of mass when the explosion is inside the body or it has no collider), scaled
    /// by 1 - distance / radius. Its direction runs from the explosion position moved down by
    /// upwardsModifier to that point, so a positive modifier lifts what it throws (a blast
    /// centred exactly on that point pushes nothing).
    void AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition,
                           float explosionRadius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    /// Moves to a world position during the next step (kinematic: with the velocity that
    /// takes; dynamic: teleports).
    void MovePosition(const glm::vec3& position);
    /// Turns to a world rotation during the next step, like MovePosition.
    void MoveRotation(const glm::quat& rotation);

    /// Puts the body to sleep: it stops until something wakes it.
    void Sleep();
    /// Wakes a sleeping body.
    void WakeUp();
    /// True while the body sleeps (resting bodies fall asleep when the world allows sleeping).
    bool IsSleeping() const;

    /// Joins the World's physics world, taking its colliders along.
    void OnEnable() override;
    /// Leaves the physics world; its colliders become static where the body stopped.
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    PhysicsWorld* physics_ = nullptr;
    int slot_ = -1;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Held while the body is not in a world, applied when it joins one.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};

}  // namespace engine
