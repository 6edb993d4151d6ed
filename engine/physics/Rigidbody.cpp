/*
 * Gives a game object a simulated body by passing requests on to the physics world it is
 * registered with. While physics_ is set, the world holds the live velocity and pose, and the
 * getters ask it; without it they fall back to the stored velocities and the object's transform.
 * Settings are stored first and the world is told afterwards, so they can be changed before the
 * body is registered. Forces, torques and sleep requests are not stored, so without a world they
 * have no effect. Numeric input is checked at the entry points, and a refused call logs an error
 * and changes nothing.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {
namespace {

// One NaN or infinite component fails the whole vector. Bad values are stopped here because once a
// body's pose turns non-finite, WriteBack can only zero its velocities and put it back at its
// transform.
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Rigidbody::~Rigidbody() {
    // Normally OnDisable has removed us; this covers teardown paths that skip it.
    if (physics_) physics_->UnregisterRigidbody(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld* world = PhysicsWorld::Of(this);
    if (!world) {
        Log::Warning("Rigidbody on '{}': this World has no PhysicsWorld; the body is not simulated",
                     gameObject()->name());
        return;
    }
    world->RegisterRigidbody(this);
}

// The velocities must be read before unregistering, because the getters return these stored copies
// once physics_ is null. The bool argument picks angular (true) or linear (false).
void Rigidbody::OnDisable() {
    if (!physics_) return;
    velocity_ = physics_->BodyVelocity(this, false);
    angularVelocity_ = physics_->BodyVelocity(this, true);
    physics_->UnregisterRigidbody(this);
}

void Rigidbody::SetMass(float value) {
    // The isfinite test is needed as well as the range test: NaN <= 0 is false, so NaN would
    // otherwise pass.
    if (!std::isfinite(value) || value <= 0.0f) {
        Log::Error("Rigidbody on '{}': mass {} refused; it must be positive", gameObject()->name(),
                   value);
        return;
    }
    mass_ = value;
    if (physics_) physics_->RigidbodyMassChanged(this);
}

void Rigidbody::SetDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("Rigidbody on '{}': drag {} refused; it must be zero or more",
                   gameObject()->name(), value);
        return;
    }
    drag_ = value;
    if (physics_) physics_->RigidbodySettingsChanged(this);
}

void Rigidbody::SetAngularDrag(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("Rigidbody on '{}': angular drag {} refused; it must be zero or more",
                   gameObject()->name(), value);
        return;
    }
    angularDrag_ = value;
    if (physics_) physics_->RigidbodySettingsChanged(this);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    if (physics_) physics_->RigidbodyKinematicChanged(this);
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity_ == value) return;
    useGravity_ = value;
    if (physics_) physics_->RigidbodySettingsChanged(this);
}

// Unlike the kinematic and gravity setters, this one does not compare with the old value, so
// setting the same constraints again still notifies the world.
void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints_ = value;
    if (physics_) physics_->RigidbodySettingsChanged(this);
}

glm::vec3 Rigidbody::velocity() const {
    return physics_ ? physics_->BodyVelocity(this, false) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& value) {
    if (!Finite(value)) {
        Log::Error("Rigidbody on '{}': ignored a non-finite velocity", gameObject()->name());
        return;
    }
    // Stored even while registered, but velocity() then reads the world, so this copy goes stale
    // as the body moves until OnDisable refreshes it.
    velocity_ = value;
    if (physics_) physics_->SetBodyVelocity(this, value, false);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return physics_ ? physics_->BodyVelocity(this, true) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& value) {
    if (!Finite(value)) {
        Log::Error("Rigidbody on '{}': ignored a non-finite angular velocity",
                   gameObject()->name());
        return;
    }
    angularVelocity_ = value;
    if (physics_) physics_->SetBodyVelocity(this, value, true);
}

glm::vec3 Rigidbody::position() const {
    if (!physics_) return transform()->position();
    glm::vec3 p;
    glm::quat r;
    physics_->BodyPose(this, p, r);
    return p;
}

glm::quat Rigidbody::rotation() const {
    if (!physics_) return transform()->rotation();
    glm::vec3 p;
    glm::quat r;
    physics_->BodyPose(this, p, r);
    return r;
}

// Without a world the fallback is the transform's position, which ignores any offset of the centre
// of mass.
glm::vec3 Rigidbody::worldCenterOfMass() const {
    return physics_ ? physics_->BodyCenterOfMass(this) : transform()->position();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Error("Rigidbody on '{}': ignored a non-finite force", gameObject()->name());
        return;
    }
    // The null position means no point of application is given; AddForceAtPosition passes one.
    if (physics_) physics_->ApplyBodyForce(this, force, nullptr, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        Log::Error("Rigidbody on '{}': ignored a non-finite torque", gameObject()->name());
        return;
    }
    if (physics_) physics_->ApplyBodyTorque(this, torque, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                                   ForceMode mode) {
    if (!Finite(force) || !Finite(position)) {
        Log::Error("Rigidbody on '{}': ignored a non-finite force or position",
                   gameObject()->name());
        return;
    }
    if (physics_) physics_->ApplyBodyForce(this, force, &position, mode);
}

// Example: force 100, radius 6 and modifier 4 at the origin, with the push point at (3,0,0). The
// distance 3 gives falloff 0.5, the direction from the lowered origin is (3,4,0) with length 5,
// and the applied force is (30,40,0), of size 50.
void Rigidbody::AddExplosionForce(float explosionForce, const glm::vec3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(explosionForce) || !Finite(explosionPosition) ||
        !std::isfinite(explosionRadius) || !std::isfinite(upwardsModifier) ||
        explosionRadius < 0.0f) {
        Log::Error(
            "Rigidbody on '{}': ignored an explosion with force {}, radius {}, upwards modifier {}",
            gameObject()->name(), explosionForce, explosionRadius, upwardsModifier);
        return;
    }
    if (!physics_ || isKinematic_) return;
    // The push acts where the blast reaches the body first; from inside, at the centre of mass.
    const glm::vec3 com = physics_->BodyCenterOfMass(this);
    glm::vec3 at;
    if (!physics_->BodySurfacePoint(this, explosionPosition, at)) at = com;
    const float distance = glm::length(at - explosionPosition);
    // A radius of zero means no range limit and full force at every distance. The test also keeps
    // falloff from going negative; exactly at the radius it is 0.
    if (explosionRadius > 0.0f && distance > explosionRadius) return;
    const float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    glm::vec3 origin = explosionPosition;
    // Lowering the origin tilts the push upwards but leaves its strength alone, since distance was
    // measured from the real centre.
    origin.y -= upwardsModifier;
    const glm::vec3 dir = at - origin;
    const float len = glm::length(dir);
    // A blast centred exactly on the point has no direction, so it pushes nothing rather than
    // picking one at random.
    if (len <= 1e-6f) return;
    // Dividing by len normalises dir, so the size of the push is explosionForce * falloff.
    physics_->ApplyBodyForce(this, dir * (explosionForce * falloff / len), &at, mode);
}

// For a registered body the target reaches the transform in Sync, before the simulation steps;
// otherwise the transform moves at once. The null rotation leaves that half of the pose out of the
// request.
void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!Finite(position)) {
        Log::Error("Rigidbody on '{}': ignored MovePosition to a non-finite position",
                   gameObject()->name());
        return;
    }
    if (physics_) {
        physics_->MoveBody(this, &position, nullptr);
    } else {
        transform()->SetPosition(position);
    }
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    // A quaternion of almost zero length holds no usable rotation, so it is refused before
    // normalising. Other lengths are accepted: (w 2, x 0, y 0, z 0) becomes the identity.
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w) || glm::length(rotation) < 1e-6f) {
        Log::Error("Rigidbody on '{}': ignored MoveRotation to an invalid rotation",
                   gameObject()->name());
        return;
    }
    const glm::quat q = glm::normalize(rotation);
    if (physics_) {
        physics_->MoveBody(this, nullptr, &q);
    } else {
        transform()->SetRotation(q);
    }
}

void Rigidbody::Sleep() {
    if (physics_) physics_->SetBodySleeping(this, true);
}

void Rigidbody::WakeUp() {
    if (physics_) physics_->SetBodySleeping(this, false);
}

// A body without a world reports false, even after a call to Sleep.
bool Rigidbody::IsSleeping() const {
    return physics_ && physics_->BodySleeping(this);
}

}  // namespace engine
