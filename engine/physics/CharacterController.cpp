#include "engine/physics/CharacterController.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

constexpr int kSlideIterations = 4;
// How far below the skin the controller still feels the ground, world units.
constexpr float kGroundProbe = 0.02f;

}  // namespace

bool CharacterController::Walkable(const glm::vec3& normal) const {
    return normal.y >= std::cos(glm::radians(std::clamp(slopeLimit_, 0.0f, 90.0f))) - 1e-4f;
}

CollisionFlags CharacterController::Slide(glm::vec3& position, glm::vec3 motion, bool vertical) {
    CollisionFlags flags = CollisionFlags::None;
    const float cosSlope = std::cos(glm::radians(std::clamp(slopeLimit_, 0.0f, 90.0f)));
    for (int i = 0; i < kSlideIterations; ++i) {
        const float len = glm::length(motion);
        if (len < 1e-6f) break;
        const glm::vec3 dir = motion / len;
        // Look a little past the motion so a surface just beyond it still keeps the skin gap.
        PhysicsWorld::SweepHit hit;
        if (!physicsWorld()->SweepCharacter(this, position, dir * (len + 2.0f * skinWidth_), hit)) {
            position += motion;
            break;
        }
        // Keep skinWidth between the surfaces measured along the normal, not along the motion.
        const float approach = std::max(-glm::dot(dir, hit.normal), 0.05f);
        const float allowed = hit.distance - skinWidth_ / approach;
        if (allowed >= len) {
            position += motion;
            break;
        }
        const float travel = std::max(0.0f, allowed);
        position += dir * travel;

        if (Walkable(hit.normal)) {
            flags = flags | CollisionFlags::Below;
        } else if (hit.normal.y < -cosSlope) {
            flags = flags | CollisionFlags::Above;
        } else {
            flags = flags | CollisionFlags::Sides;
        }
        // Landing on walkable ground ends a fall; anything else is slid along.
        if (vertical && Walkable(hit.normal)) break;
        motion = dir * (len - travel);
        glm::vec3 n = hit.normal;
        if (!vertical && !Walkable(n)) {
            // Walls push sideways only; sliding along them must not lift the controller.
            n.y = 0.0f;
            const float nl = glm::length(n);
            if (nl < 1e-6f) break;
            n /= nl;
        }
        motion -= n * glm::dot(motion, n);
    }
    return flags;
}

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
    if (!physicsWorld()) {
        Log::Warning("CharacterController on '{}': Move called while the controller is not active",
                     gameObject()->name());
        return CollisionFlags::None;
    }
    if (!Finite(motion)) {
        Log::Error("CharacterController on '{}': ignored a non-finite motion",
                   gameObject()->name());
        return CollisionFlags::None;
    }
    glm::vec3 start;
    glm::quat unusedRotation;
    ShapeFrame(start, unusedRotation);
    glm::vec3 pos = start;
    // Something may have moved into us since the last move (or we were placed overlapping).
    physicsWorld()->DepenetrateCharacter(this, pos);

    CollisionFlags flags = CollisionFlags::None;
    if (glm::length(motion) >= minMoveDistance_) {
        const glm::vec3 horizontal(motion.x, 0.0f, motion.z);
        const bool sideways = glm::length(horizontal) > 1e-6f;
        const float rise = std::max(motion.y, 0.0f);
        const float fall = std::max(-motion.y, 0.0f);
        // Up pass: the upward part of the motion plus the step height, so ledges lower than
        // stepOffset are cleared by the sideways pass and landed on by the down pass.
        float climbed = 0.0f;
        const float up = rise + (sideways ? std::max(stepOffset_, 0.0f) : 0.0f);
        if (up > 0.0f) {
            float moved = up;
            PhysicsWorld::SweepHit hit;
            if (physicsWorld()->SweepCharacter(this, pos, glm::vec3(0.0f, up + skinWidth_, 0.0f),
                                               hit)) {
                moved = std::clamp(hit.distance - skinWidth_, 0.0f, up);
                if (moved < rise) flags = flags | CollisionFlags::Above;
            }
            pos.y += moved;
            climbed = std::max(0.0f, moved - rise);
        }
        if (sideways) flags = flags | Slide(pos, horizontal, false);
        const float down = fall + climbed;
        if (down > 0.0f) flags = flags | Slide(pos, glm::vec3(0.0f, -down, 0.0f), true);
    }
    if (!HasFlag(flags, CollisionFlags::Below) && motion.y <= 0.0f) {
        // Resting on the ground a hair beyond the skin still counts as grounded; settle onto it
        // so the controller neither hovers nor flickers between grounded and falling.
        PhysicsWorld::SweepHit hit;
        const float probe = skinWidth_ + kGroundProbe;
        if (physicsWorld()->SweepCharacter(this, pos, glm::vec3(0.0f, -probe, 0.0f), hit) &&
            Walkable(hit.normal)) {
            pos.y -= std::max(0.0f, hit.distance - skinWidth_);
            flags = flags | CollisionFlags::Below;
        }
    }

    physicsWorld()->PlaceCharacter(this, pos);
    collisionFlags_ = flags;
    isGrounded_ = HasFlag(flags, CollisionFlags::Below);
    const float dt = Time::Current().deltaTime;
    velocity_ = dt > 0.0f ? (pos - start) / dt : glm::vec3(0.0f);
    return flags;
}

void CharacterController::SetRadius(float value) {
    if (!std::isfinite(value) || value <= 0.0f) {
        Log::Error("CharacterController on '{}': radius {} refused; it must be positive",
                   gameObject()->name(), value);
        return;
    }
    radius_ = value;
    NotifyShapeChanged();
}

void CharacterController::SetHeight(float value) {
    if (!std::isfinite(value) || value <= 0.0f) {
        Log::Error("CharacterController on '{}': height {} refused; it must be positive",
                   gameObject()->name(), value);
        return;
    }
    height_ = value;
    NotifyShapeChanged();
}

void CharacterController::SetSkinWidth(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("CharacterController on '{}': skin width {} refused", gameObject()->name(),
                   value);
        return;
    }
    skinWidth_ = value;
}

void CharacterController::SetStepOffset(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("CharacterController on '{}': step offset {} refused", gameObject()->name(),
                   value);
        return;
    }
    stepOffset_ = value;
}

void CharacterController::SetSlopeLimit(float degrees) {
    if (!std::isfinite(degrees) || degrees < 0.0f || degrees > 90.0f) {
        Log::Error(
            "CharacterController on '{}': slope limit {} refused; it must lie in 0..90 degrees",
            gameObject()->name(), degrees);
        return;
    }
    slopeLimit_ = degrees;
}

void CharacterController::SetMinMoveDistance(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error("CharacterController on '{}': min move distance {} refused",
                   gameObject()->name(), value);
        return;
    }
    minMoveDistance_ = value;
}

ColliderShape CharacterController::LocalShape() const {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = 1;
    return s;
}

}  // namespace engine
