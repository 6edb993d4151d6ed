#pragma once
// Noise-based camera shake: one shake at a time, built up over its fade-in, held while it
// sustains and died away over its fade-out. Each frame's output is a position and a rotation
// jitter that the camera controller adds after aiming.

#include "game/presentation/CameraShakeConfig.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <unordered_map>

namespace engine {
class Random;
}

namespace game {

class CameraShakeConfigs;
class GameConfigs;

/// Where a shake is in its envelope.
enum class CameraShakeState : std::int32_t {
    FadingIn = 0,
    FadingOut = 1,
    Sustained = 2,
    Inactive = 3,
};

/// Name of a state as log lines print it ("FadingIn").
const char* CameraShakeStateName(CameraShakeState state);

/// The shaker the camera controller owns.
class CameraShaker {
public:
    /// A shaker with the presets of `configs` (none when null) and the default shake from the
    /// configuration's CameraShakeDefault* keys. `random` draws the noise start (nullptr: the
    /// process-wide generator); it must outlive the shaker.
    CameraShaker(const CameraShakeConfigs* configs, const GameConfigs& gameConfigs,
                 engine::Random* random = nullptr);

    /// Current shake strength.
    float Magnitude = 1.0f;
    /// Current noise speed, noise cells per second.
    float Roughness = 1.0f;
    /// Strength of the default shake.
    float DefaultMagnitude = 1.0f;
    /// Noise speed of the default shake.
    float DefaultRoughness = 1.0f;
    /// Per-axis weight of the current shake on position.
    glm::vec3 InfluenceInLocalPosition{1.0f};
    /// Per-axis weight of the current shake on rotation.
    glm::vec3 InfluenceInLocalRotation{1.0f};
    /// Position weight of the default shake.
    glm::vec3 DefaultPosInfluence{1.0f};
    /// Rotation weight of the default shake.
    glm::vec3 DefaultRotationInfluence{1.0f};
    /// Fade-out of the default shake, seconds.
    float DefaultFadeOutDuration = 1.0f;
    /// Fade-in of the default shake, seconds.
    float DefaultFadeInDuration = 1.0f;
    /// Constant added to the position output (zero).
    glm::vec3 PositionOffset{0.0f};
    /// Constant added to the rotation output (zero).
    glm::vec3 RotationOffset{0.0f};

    /// One frame: advances the envelope and the noise by deltaSeconds (scaled game time) and
    /// produces PositionFactor and RotationFactor.
    void Update(float deltaSeconds);
    /// Stops the shake: back to the default strength, speed and fades, a new noise start, and
    /// the envelope at rest (Inactive). The influences are kept.
    void ResetShaker();

    /// Starts the default shake with the default influences, replacing the running one.
    void Shake();
    /// Starts a shake with the default influences, replacing the running one.
    void Shake(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
    /// Starts a shake with every value given, replacing the running one. The envelope starts
    /// building up when the default fade-in is positive, else at full strength fading out.
    void Shake(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
               const glm::vec3& posInfluence, const glm::vec3& rotInfluence);
    /// Starts the preset of this id. An id without a preset is logged and changes nothing;
    /// returns false then.
    bool Shake(CameraShakeId shake);

    /// The envelope's state (see the state rules in the .cpp).
    CameraShakeState GetCurrentState() const;
    /// State is not Inactive.
    bool IsShaking() const { return GetCurrentState() != CameraShakeState::Inactive; }
    /// Fade time above 0, or sustaining.
    bool IsSustained() const { return _currentFadeTime > 0.0f || _sustain; }
    /// Not sustaining and fade time above 0.
    bool IsFadingOut() const { return !_sustain && _currentFadeTime > 0.0f; }
    /// Fade time below 1, sustaining, with a positive fade-in.
    bool IsFadingIn() const {
        return _currentFadeTime < 1.0f && _sustain && _fadeInDuration > 0.0f;
    }

    /// The envelope, 0..1.
    float CurrentFadeTime() const { return _currentFadeTime; }
    /// Position jitter of the last Update, world units.
    const glm::vec3& PositionFactor() const { return _positionFactor; }
    /// Rotation jitter of the last Update, Euler degrees.
    const glm::vec3& RotationFactor() const { return _rotationFactor; }
    /// True when the preset map has this id.
    bool HasPreset(CameraShakeId id) const { return idConfigPairs.count(id) != 0; }

private:
    /// Defaults back, a new noise start, and the envelope set up for a new shake: building up
    /// from 0 when the default fade-in is positive, else at full strength.
    void PrepareShake();
    /// One evaluation: samples the noise, advances the envelope and the noise time.
    glm::vec3 ShakeVector(float deltaSeconds);

    engine::Random* random_;
    std::unordered_map<CameraShakeId, CameraShakeConfig> idConfigPairs;
    float _roughnessMode = 1.0f;
    float _magnitudeMod = 1.0f;
    float _fadeOutDuration = 1.0f;
    float _fadeInDuration = 1.0f;
    bool _sustain = false;
    float _tick = 0.0f;
    glm::vec3 _shakeInfluencerVector{0.0f};
    float _currentFadeTime = 0.0f;
    glm::vec3 _positionFactor{0.0f};
    glm::vec3 _rotationFactor{0.0f};
    glm::vec3 _positionToAddToShake{0.0f};
    glm::vec3 _rotationToAddToShake{0.0f};
};

}  // namespace game
