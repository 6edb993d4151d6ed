#pragma once
// The physics world of one game World: every enabled collider and rigid body, the fixed-step
// simulation, contact callbacks and the spatial queries. Bullet does the work behind it.

#include "engine/core/FrameSystem.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Layers.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <limits>
#include <memory>

namespace engine {

class Collider;
class Component;
class Rigidbody;
class CharacterController;

/// Settings of a physics world, with the common case as defaults.
struct PhysicsSettings {
    /// Acceleration of gravity, world units per second squared.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Constraint solver iterations per step (more is stiffer and slower).
    int solverIterations = 10;
    /// When true, deep overlaps are pushed apart in a pass of their own that adds no speed
    /// (steadier stacks, about a tenth more solver work); when false the contact's velocity
    /// pushes them apart.
    bool splitImpulse = true;
    /// Friction of colliders without their own material.
    float defaultFriction = 0.6f;
    /// Bounciness of colliders without their own material.
    float defaultRestitution = 0.0f;
    /// When true, resting bodies fall asleep and cost nothing until woken.
    bool sleepingEnabled = true;
    /// A body slower than this for sleepTime may sleep, world units per second.
    float sleepLinearThreshold = 0.1f;
    /// A body turning slower than this for sleepTime may sleep, radians per second.
    float sleepAngularThreshold = 0.1f;
    /// Seconds a body must stay below both thresholds before it sleeps.
    float sleepTime = 1.0f;
    /// Contact margin of box, cylinder and hull shapes, world units (kept below each shape's
    /// smallest half size).
    float collisionMargin = 0.04f;
    /// What QueryTriggerInteraction::UseGlobal means: true reports triggers.
    bool queriesHitTriggers = true;
    /// When true, every query first pushes moved transforms to the physics world; otherwise
    /// queries see the poses of the last step (or of the last SyncTransforms).
    bool autoSyncTransforms = false;
};

/// The physics service. Add it to the World before creating colliders
/// (world.Add<engine::PhysicsWorld>()); components find it when they are enabled. Each fixed
/// step it pushes moved transforms to the simulation, steps it, writes the poses of moving
/// bodies back to their transforms, and then delivers trigger exits, trigger enters and
/// collision enters (in that order) to every component of both objects (and of a collider's
/// rigid body object), including disabled components (a disabled script still learns what
/// touched its object, so it can act when it is enabled again); the
/// collider that joined the world first hears each event first. A collider that is disabled or
/// destroyed gets no further callbacks and causes no trigger exit, for either side; enabling it
/// inside a trigger reports a new enter. Trigger pairs need one side that can move (a rigid
/// body, a character controller, or a collider whose transform has moved while in the world);
/// solid contacts need a dynamic body. Queries see the poses of the last step unless
/// SyncTransforms or autoSyncTransforms says otherwise.
class PhysicsWorld final : public FrameSystem {
public:
    /// A world with the given settings (logged and clamped when out of range).
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    /// Detaches every component still registered; they then behave as if disabled.
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics world of the World a component belongs to (or of the current World).
    static PhysicsWorld* Of(const Component* component);

    /// Current settings.
    const PhysicsSettings& settings() const { return settings_; }
    /// Replaces every setting at once (values out of range are logged and clamped).
    void SetSettings(const PhysicsSettings& settings);
    /// Gravity, world units per second squared.
    const glm::vec3& gravity() const { return settings_.gravity; }
    /// Sets gravity for every body; non-finite values are refused (logged).
    void SetGravity(const glm::vec3& value);

    /// Whether colliders on layers a and b meet (contacts and triggers; queries ignore this).
    void SetLayerCollision(int layerA, int layerB, bool collide);
    /// True when colliders on layers a and b meet.
    bool GetLayerCollision(int layerA, int layerB) const;
    /// Mask of the layers that layer meets.
    unsigned GetLayerCollisionMask(int layer) const;

    /// Colliders enabled from now on wait and join the simulation together at the matching
    /// EndColliderBatch (or at an earlier step or query), with the shape, role and pose they have
    /// by then. Batches nest; outside one, an enabled collider joins at once.
    void BeginColliderBatch();
    /// Ends a batch; the outermost end adds the waiting colliders in the order they were enabled.
    void EndColliderBatch();

    /// Runs one physics step as part of the frame.
    void FixedStep(float fixedDeltaSeconds) override { Step(fixedDeltaSeconds); }
    /// Syncs moved transforms, advances the simulation by dt seconds, writes poses back and
    /// delivers the contact callbacks. A non-positive or non-finite dt is refused (logged).
    void Step(float dt);
    /// Pushes every moved transform to the simulation now, without stepping.
    void SyncTransforms();

    /// Colliders overlapping a sphere, into results (at most capacity of them), ordered by
    /// creation (the collider's instance id). Returns how many were written. Allocates nothing.
    int OverlapSphere(const glm::vec3& center, float radius, Collider** results, int capacity,
                      unsigned layerMask = Layers::kAll,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The nearest collider a ray meets within maxDistance (infinity: no limit). Rays that
    /// start inside a collider do not report it.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit& hit, unsigned layerMask = Layers::kAll,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider a ray meets within maxDistance, nearest first, into results (at most
    /// capacity). Returns how many were written.
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   RaycastHit* results, int capacity, unsigned layerMask = Layers::kAll,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Number of enabled colliders in the world.
    int colliderCount() const;
    /// Number of enabled rigid bodies in the world.
    int rigidbodyCount() const;
    /// Steps run so far.
    long long stepCount() const { return stepCount_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    struct Impl;

    /// A character controller's sweep result.
    struct SweepHit {
        float distance = 0.0f;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f};
    };

    // Colliders.
    void RegisterCollider(Collider* c);
    void UnregisterCollider(Collider* c);
    void ColliderShapeChanged(Collider* c);
    void ColliderRoleChanged(Collider* c);
    void ColliderMaterialChanged(Collider* c);
    Rigidbody* AttachedRigidbody(const Collider* c) const;
    glm::vec3 ClosestPointOnHull(const Collider* c, const glm::vec3& point) const;

    // Rigid bodies.
    void RegisterRigidbody(Rigidbody* rb);
    void UnregisterRigidbody(Rigidbody* rb);
    void RigidbodyMassChanged(Rigidbody* rb);
    void RigidbodySettingsChanged(Rigidbody* rb);
    void RigidbodyKinematicChanged(Rigidbody* rb);
    glm::vec3 BodyVelocity(const Rigidbody* rb, bool angular) const;
    void SetBodyVelocity(Rigidbody* rb, const glm::vec3& v, bool angular);
    void BodyPose(const Rigidbody* rb, glm::vec3& position, glm::quat& rotation) const;
    glm::vec3 BodyCenterOfMass(const Rigidbody* rb) const;
    /// Nearest point of the body's colliders to p; false when p is inside one or there is none.
    bool BodySurfacePoint(const Rigidbody* rb, const glm::vec3& p, glm::vec3& out) const;
    void ApplyBodyForce(Rigidbody* rb, const glm::vec3& force, const glm::vec3* at, ForceMode mode);
    void ApplyBodyTorque(Rigidbody* rb, const glm::vec3& torque, ForceMode mode);
    void MoveBody(Rigidbody* rb, const glm::vec3* position, const glm::quat* rotation);
    void SetBodySleeping(Rigidbody* rb, bool sleep);
    bool BodySleeping(const Rigidbody* rb) const;

    // Character controllers (positions are the capsule's centre in world space).
    bool SweepCharacter(const CharacterController* cc, const glm::vec3& from,
                        const glm::vec3& motion, SweepHit& hit);
    bool DepenetrateCharacter(const CharacterController* cc, glm::vec3& position);
    void PlaceCharacter(CharacterController* cc, const glm::vec3& position);

    void ApplySettingsToBodies();

    PhysicsSettings settings_;
    std::unique_ptr<Impl> impl_;
    long long stepCount_ = 0;
};

}  // namespace engine
