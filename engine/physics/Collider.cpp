/*
 * Ties a collider component to the physics world and places its shape in world space. Setters
 * check and store a value, then notify the world only while physics_ is set, so they also work on
 * a collider outside any world. Geometry queries pair ScaledShape with the pose from ShapeFrame,
 * both computed from the transform on each call rather than cached. The methods here never assign
 * physics_; they test it and call through it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace engine {
namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Collider::~Collider() {
    // Normally OnDisable has removed us; this covers teardown paths that skip it.
    if (physics_) physics_->UnregisterCollider(this);
}

void Collider::SetIsTrigger(bool value) {
    // Setting the same role again returns early, so the world hears only of real changes.
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    if (physics_) physics_->ColliderRoleChanged(this);
}

void Collider::SetCenter(const glm::vec3& value) {
    if (!Finite(value)) {
        Log::Error("Collider on '{}': ignored a non-finite center", gameObject()->name());
        return;
    }
    center_ = value;
    NotifyShapeChanged();
}

PhysicsMaterial Collider::material() const {
    // Worked out per call: without a material of its own the collider follows the world's
    // settings, and outside a world it gets PhysicsMaterial's initial values.
    if (material_) return *material_;
    PhysicsMaterial m;
    if (physics_) {
        m.friction = physics_->settings().defaultFriction;
        m.bounciness = physics_->settings().defaultRestitution;
    }
    return m;
}

void Collider::SetMaterial(const PhysicsMaterial& value) {
    if (!std::isfinite(value.friction) || !std::isfinite(value.bounciness) ||
        value.friction < 0.0f || value.bounciness < 0.0f) {
        Log::Error("Collider on '{}': ignored a material with friction {} and bounciness {}",
                   gameObject()->name(), value.friction, value.bounciness);
        return;
    }
    material_ = value;
    if (physics_) physics_->ColliderMaterialChanged(this);
}

void Collider::NotifyShapeChanged() {
    if (physics_) physics_->ColliderShapeChanged(this);
}

void Collider::SetShapeSize(float& size, float value, const char* type, const char* what) {
    if (!std::isfinite(value)) {
        Log::Error("{} on '{}': ignored a non-finite {}", type, gameObject()->name(), what);
        return;
    }
    if (value <= 0.0f)
        Log::Warning("{} on '{}': {} {} is not positive; using its magnitude", type,
                     gameObject()->name(), what, value);
    // A non-positive value is stored as given; ColliderShape::Scaled later turns -0.5 into 0.5 at
    // unit scale and raises zero to kMinExtent.
    size = value;
    NotifyShapeChanged();
}

void Collider::SetShapeAxis(int& axis, int value, const char* type) {
    if (value < 0 || value > 2) {
        Log::Error("{} on '{}': direction {} is not 0 (x), 1 (y) or 2 (z)", type,
                   gameObject()->name(), value);
        return;
    }
    axis = value;
    NotifyShapeChanged();
}

ColliderShape Collider::ScaledShape() const {
    return LocalShape().Scaled(transform()->lossyScale());
}

void Collider::ShapeFrame(glm::vec3& position, glm::quat& rotation) const {
    const Transform* t = transform();
    const glm::quat r = t->rotation();
    // The centre is scaled before it is rotated: centre (1, 0, 0) with scale 2 and a quarter turn
    // about y lands 2 units along -z from the transform's position.
    position = t->position() + r * (center_ * t->lossyScale());
    // glm::quat takes w first, so this is the identity. A character's capsule stays upright,
    // though its centre offset still turns with the object.
    rotation = IsCharacter() ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : r;
}

Bounds Collider::bounds() const {
    glm::vec3 p;
    glm::quat r;
    ShapeFrame(p, r);
    return ScaledShape().WorldBounds(p, r);
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& position) const {
    if (!Finite(position)) {
        Log::Error("Collider on '{}': ClosestPoint of a non-finite position", gameObject()->name());
        return position;
    }
    const ColliderShape shape = ScaledShape();
    // ClosestPointLocal has no answer for hulls, so they go to the physics world and need a
    // registered collider.
    if (shape.kind == ShapeKind::ConvexHull) {
        if (physics_) return physics_->ClosestPointOnHull(this, position);
        Log::Warning(
            "MeshCollider on '{}': ClosestPoint needs the collider enabled in a physics world",
            gameObject()->name());
        return position;
    }
    if (shape.kind == ShapeKind::None) return position;
    glm::vec3 p;
    glm::quat r;
    ShapeFrame(p, r);
    // Undo the frame's offset and rotation, because ClosestPointLocal works around the shape's own
    // origin. Scale is already in the shape and must not be applied again.
    const glm::vec3 local = glm::inverse(r) * (position - p);
    return p + r * shape.ClosestPointLocal(local);
}

Rigidbody* Collider::attachedRigidbody() const {
    return physics_ ? physics_->AttachedRigidbody(this) : nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Of(this);
    if (!world) {
        // Static, so every collider shares it: the warning is logged once per process, not once
        // per object.
        static bool warned = false;
        if (!warned) {
            Log::Warning(
                "Collider on '{}': this World has no PhysicsWorld, so colliders take no part in "
                "physics (add one with world.Add<engine::PhysicsWorld>())",
                gameObject()->name());
            warned = true;
        }
        return;
    }
    world->RegisterCollider(this);
}

void Collider::OnDisable() {
    if (physics_) physics_->UnregisterCollider(this);
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

}  // namespace engine
