#pragma once
// What a component learns about a solid contact in OnCollisionEnter.

#include <glm/vec3.hpp>

#include <array>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point of a contact, seen from the object receiving the callback.
struct ContactPoint {
    /// World position of the contact.
    glm::vec3 point{0.0f};
    /// Unit normal pointing from the other collider toward this one.
    glm::vec3 normal{0.0f};
    /// Signed distance between the surfaces, world units (negative when they overlap).
    float separation = 0.0f;
    /// The receiving object's collider.
    Collider* thisCollider = nullptr;
    /// The other object's collider.
    Collider* otherCollider = nullptr;
};

/// A solid contact that started during the last physics step. Pointers are valid only during
/// the callback.
struct Collision {
    /// Most contact points reported per collision.
    static constexpr int kMaxContacts = 4;

    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's attached rigid body, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The other collider's object.
    GameObject* gameObject = nullptr;
    /// Velocity of this body relative to the other just before the step, world units per second.
    glm::vec3 relativeVelocity{0.0f};
    /// Total impulse the solver applied to resolve the contact, newton-seconds, on this object.
    glm::vec3 impulse{0.0f};
    /// Number of valid entries in contacts.
    int contactCount = 0;
    /// The contact points (the first contactCount are valid).
    std::array<ContactPoint, kMaxContacts> contacts{};

    /// The other collider's transform, or nullptr.
    Transform* transform() const;
    /// Contact i, clamped to the valid range (a default point when there is none).
    const ContactPoint& GetContact(int i) const;
};

}  // namespace engine
