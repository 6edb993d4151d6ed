/*
 * Forwards static query calls to the PhysicsWorld service of the current World, looked up on each
 * call, so no pointer is kept here. The three queries share a helper that logs the caller's name
 * when the service is missing and then report no hits, while reading gravity falls back silently
 * to the default.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

PhysicsWorld* Require(const char* what) {
    PhysicsWorld* w = Physics::world();
    if (!w) Log::Error("Physics::{}: there is no PhysicsWorld in the current World", what);
    return w;
}

}  // namespace

PhysicsWorld* Physics::world() {
    return World::Service<PhysicsWorld>();
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = world();
    return w ? w->gravity() : PhysicsSettings{}.gravity;
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, Collider** results,
                                   int capacity, unsigned layerMask,
                                   QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Require("OverlapSphere");
    return w ? w->OverlapSphere(center, radius, results, capacity, layerMask, triggers) : 0;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, unsigned layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Require("Raycast");
    // Without a physics world the && stops before the call, so hit keeps what the caller had in
    // it. Note that maxDistance and hit swap places in the forwarded call.
    return w && w->Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

int Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                             RaycastHit* results, int capacity, float maxDistance,
                             unsigned layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = Require("RaycastAll");
    return w ? w->RaycastAll(origin, direction, maxDistance, results, capacity, layerMask, triggers)
             : 0;
}

}  // namespace engine
