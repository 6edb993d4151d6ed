#pragma once
// Static shortcuts to the current World's PhysicsWorld, so gameplay code can query physics
// without carrying the world around.

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Layers.h"

#include <glm/vec3.hpp>

#include <limits>

namespace engine {

class Collider;
class PhysicsWorld;

/// Static front end to the current World's PhysicsWorld. Every call logs an error and does
/// nothing when no world or physics world exists. Hot paths may cache PhysicsWorld instead.
class Physics {
public:
    /// The current World's physics world, or nullptr.
    static PhysicsWorld* world();
    /// Gravity of the current physics world (the default when there is none).
    static glm::vec3 gravity();
    /// PhysicsWorld::OverlapSphere on the current world.
    static int OverlapSphere(
        const glm::vec3& center, float radius, Collider** results, int capacity,
        unsigned layerMask = Layers::kAll,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// PhysicsWorld::Raycast on the current world.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        unsigned layerMask = Layers::kAll,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// PhysicsWorld::RaycastAll on the current world.
    static int RaycastAll(
        const glm::vec3& origin, const glm::vec3& direction, RaycastHit* results, int capacity,
        float maxDistance = std::numeric_limits<float>::infinity(),
        unsigned layerMask = Layers::kAll,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
