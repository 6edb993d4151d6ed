#pragma once
// Small value types of the physics API: force modes, query options, constraint flags, ray hits.

#include <glm/vec3.hpp>

#include <cstdint>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// How AddForce, AddTorque and AddExplosionForce read their vector.
enum class ForceMode {
    /// Newtons, spread over the next step (scaled by the step time, divided by mass).
    Force = 0,
    /// Newton-seconds applied at once (divided by mass).
    Impulse = 1,
    /// A change of velocity in world units per second applied at once, whatever the mass.
    VelocityChange = 2,
    /// World units per second squared over the next step, whatever the mass.
    Acceleration = 5,
};

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
    /// Use PhysicsSettings::queriesHitTriggers (true unless changed).
    UseGlobal = 0,
    /// Never report triggers.
    Ignore = 1,
    /// Always report triggers.
    Collide = 2,
};

/// Axes along which a rigid body may not move or about which it may not turn (world axes).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

/// Combines constraint flags.
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
/// Intersects constraint flags.
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(b));
}
/// True when every flag of `flag` is set in `value`.
constexpr bool HasFlag(RigidbodyConstraints value, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(value) & static_cast<std::uint32_t>(flag)) ==
           static_cast<std::uint32_t>(flag);
}

/// Where a CharacterController touched something during its last Move (flags).
enum class CollisionFlags : std::uint32_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};

/// Combines collision flags.
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) |
                                       static_cast<std::uint32_t>(b));
}
/// True when every flag of `flag` is set in `value`.
constexpr bool HasFlag(CollisionFlags value, CollisionFlags flag) {
    return (static_cast<std::uint32_t>(value) & static_cast<std::uint32_t>(flag)) ==
           static_cast<std::uint32_t>(flag);
}

/// Surface properties of a collider. Two touching surfaces use the average of their values.
struct PhysicsMaterial {
    /// Coulomb friction coefficient, 0 = ice.
    float friction = 0.6f;
    /// Restitution, 0 = no bounce, 1 = fully elastic.
    float bounciness = 0.0f;
};

/// One ray cast hit. The collider pointer is valid until the scene changes; do not keep it.
struct RaycastHit {
    /// World point where the ray met the surface.
    glm::vec3 point{0.0f};
    /// Unit surface normal at the point, facing the ray's origin side.
    glm::vec3 normal{0.0f};
    /// World units from the ray's origin to the point.
    float distance = 0.0f;
    /// The collider that was hit.
    Collider* collider = nullptr;

    /// The hit collider's attached rigid body, or nullptr.
    Rigidbody* rigidbody() const;
    /// The hit collider's transform, or nullptr.
    Transform* transform() const;
};

}  // namespace engine
