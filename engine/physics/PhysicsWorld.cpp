// Creating and tearing down the physics world, its settings and the layer collision matrix.

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Impl must exist before SetSettings runs, since that writes into impl_->world. settings_ still
// holds the defaults then, so the margin counts as changed only when the given one differs from
// the default.
PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(this)) {
    SetSettings(settings);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the service (unusual: the World tears the scene down first) forget it.
    for (auto& rec : impl_->colliders)
        if (rec && rec->serial && rec->collider) {
            // The component drops its pointer and slot here, as both would dangle once impl_ is
            // destroyed.
            rec->collider->physics_ = nullptr;
            rec->collider->slot_ = -1;
        }
    for (auto& b : impl_->bodies)
        if (b && b->serial && b->rigidbody) {
            b->rigidbody->physics_ = nullptr;
            b->rigidbody->slot_ = -1;
        }
}

// Prefers the World of the component's own scene and falls back to the current World when the
// component is null, has no object or scene, or its scene has no World. A scene World without a
// PhysicsWorld gives null; the current World is not tried then.
PhysicsWorld* PhysicsWorld::Of(const Component* component) {
    World* w = nullptr;
    if (component && component->gameObject() && component->gameObject()->scene())
        w = component->gameObject()->scene()->world();
    if (!w) w = World::Current();
    return w ? w->Get<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetSettings(const PhysicsSettings& in) {
    PhysicsSettings s = in;
    // Replaces negative, infinite and NaN values with the default; zero passes. A sleepTime of -1
    // becomes 1, while 0 stays 0.
    auto clampPositive = [](float& v, float fallback, const char* name) {
        if (!std::isfinite(v) || v < 0.0f) {
            Log::Error("PhysicsWorld: setting {} = {} is not valid; using {}", name, v, fallback);
            v = fallback;
        }
    };
    const PhysicsSettings defaults;
    if (!Finite(s.gravity)) {
        Log::Error("PhysicsWorld: non-finite gravity; using the default");
        s.gravity = defaults.gravity;
    }
    if (s.solverIterations < 1 || s.solverIterations > 1000) {
        Log::Error("PhysicsWorld: solver iterations {} outside 1..1000; using {}",
                   s.solverIterations, defaults.solverIterations);
        s.solverIterations = defaults.solverIterations;
    }
    clampPositive(s.defaultFriction, defaults.defaultFriction, "defaultFriction");
    clampPositive(s.defaultRestitution, defaults.defaultRestitution, "defaultRestitution");
    clampPositive(s.sleepLinearThreshold, defaults.sleepLinearThreshold, "sleepLinearThreshold");
    clampPositive(s.sleepAngularThreshold, defaults.sleepAngularThreshold, "sleepAngularThreshold");
    clampPositive(s.sleepTime, defaults.sleepTime, "sleepTime");
    clampPositive(s.collisionMargin, defaults.collisionMargin, "collisionMargin");
    // Compared before settings_ is overwritten below, otherwise the two margins would be equal and
    // no shape would be rebuilt.
    const bool marginChanged = s.collisionMargin != settings_.collisionMargin;
    settings_ = s;
    impl_->world.setGravity(Bt(s.gravity));
    impl_->world.getSolverInfo().m_numIterations = s.solverIterations;
    impl_->world.getSolverInfo().m_splitImpulse = s.splitImpulse ? 1 : 0;
    if (marginChanged) {
        for (auto& rec : impl_->colliders)
            if (rec && rec->serial && rec->body >= 0) impl_->RebuildColliderShape(*rec);
    }
    ApplySettingsToBodies();
}

void PhysicsWorld::SetGravity(const glm::vec3& value) {
    if (!Finite(value)) {
        Log::Error("PhysicsWorld: ignored a non-finite gravity");
        return;
    }
    settings_.gravity = value;
    impl_->world.setGravity(Bt(value));
    ApplySettingsToBodies();
}

// Visits each live record that has a Bullet object: materials go to all of them, body settings
// only to rigid ones.
void PhysicsWorld::ApplySettingsToBodies() {
    for (auto& b : impl_->bodies) {
        if (!b || !b->serial || !b->object) continue;
        if (IsRigid(b->kind)) impl_->ApplyBodySettings(*b);
        impl_->ApplyMaterial(*b);
    }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("PhysicsWorld::SetLayerCollision: layers {} and {} must lie in 0..31", a, b);
        return;
    }
    // Writes one direction of the pair. It runs for both orders to keep the matrix symmetric: with
    // a = 3, b = 5 and collide false, bit 5 leaves layerMasks[3] and bit 3 leaves layerMasks[5].
    // Layer 31 needs the unsigned 1u, as it uses the top bit.
    auto set = [&](int x, int y) {
        if (collide) {
            impl_->layerMasks[x] |= 1u << y;
        } else {
            impl_->layerMasks[x] &= ~(1u << y);
        }
    };
    set(a, b);
    set(b, a);
    impl_->layersChanged = true;
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    // Layers outside 0..31 answer true without a log, whereas GetLayerCollisionMask returns an
    // empty mask for them.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return impl_->LayersMeet(a, b);
}

unsigned PhysicsWorld::GetLayerCollisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? impl_->layerMasks[layer] : 0u;
}

int PhysicsWorld::colliderCount() const {
    return impl_->liveColliders;
}
int PhysicsWorld::rigidbodyCount() const {
    return impl_->liveRigidbodies;
}

}  // namespace engine
