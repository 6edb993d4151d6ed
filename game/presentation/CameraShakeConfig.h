#pragma once
// One named camera-shake preset: how strong and how fast the noise is, how long it takes to
// build up and to die away, and how much of it reaches the camera's position and rotation.

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine {
class FieldVisitor;
}

namespace game {

/// The shake presets the game asks for by name.
enum class CameraShakeId : std::int32_t {
    Bump = 0,
    Explosion = 1,
    Earthquake = 2,
    BadTrip = 3,
    HandheldCamera = 4,
    Vibration = 5,
    RoughDriving = 6,
};

/// Name of a shake id as assets write it ("Explosion"); "Unknown" outside the range.
const char* CameraShakeIdName(CameraShakeId id);
/// Every shake id name, indexed by the enum's value (for field visitors).
std::span<const char* const> CameraShakeIdNames();
/// The id with this exact name, or nothing.
std::optional<CameraShakeId> CameraShakeIdFromName(std::string_view name);

/// One preset of the shake asset.
struct CameraShakeConfig {
    /// Which preset this is.
    CameraShakeId cameraShakeId = CameraShakeId::Bump;
    /// Strength of the noise (world units for position, degrees for rotation, before influence).
    float Magnitude = 1.0f;
    /// Speed of the noise, noise cells per second.
    float Roughness = 1.0f;
    /// Seconds to build up to full strength.
    float FadeInDuration = 0.1f;
    /// Seconds to die away after full strength.
    float FadeOutDuration = 1.0f;
    /// Per-axis weight of the shake on the camera's position.
    glm::vec3 InfluenceOnPosition{0.25f, 0.25f, 0.25f};
    /// Per-axis weight of the shake on the camera's Euler angles.
    glm::vec3 InfluenceOnRotation{1.0f, 1.0f, 1.0f};

    /// Describes the fields for loading and the debug console.
    void VisitFields(engine::FieldVisitor& v);
};

}  // namespace game
