#pragma once
// Settings of a particle system, grouped in modules by what they control (main, emission,
// shape, ...). Templates set these public fields directly; defaults are the common case.

#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Random;

/// A value that is constant (min == max) or picked uniformly between two constants per particle.
struct MinMaxFloat {
    /// Lower bound (the constant when equal to max).
    float min = 0.0f;
    /// Upper bound.
    float max = 0.0f;

    constexpr MinMaxFloat() = default;
    /// A constant.
    constexpr MinMaxFloat(float value) : min(value), max(value) {}
    /// A random value between two constants.
    constexpr MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}
    /// True when min equals max.
    bool isConstant() const { return min == max; }
    /// A value: the constant, or one random pick.
    float Evaluate(Random& random) const;
};

/// A colour that is constant or picked between two colours (one random blend factor).
struct MinMaxColor {
    /// First colour (the constant when equal to max).
    glm::vec4 min{1.0f};
    /// Second colour.
    glm::vec4 max{1.0f};

    MinMaxColor() = default;
    /// A constant colour.
    MinMaxColor(const glm::vec4& color) : min(color), max(color) {}
    /// A random blend of two colours.
    MinMaxColor(const glm::vec4& a, const glm::vec4& b) : min(a), max(b) {}
    /// True when both colours are equal.
    bool isConstant() const { return min == max; }
    /// A colour: the constant, or one random blend.
    glm::vec4 Evaluate(Random& random) const;
};

/// Where particles live once emitted.
enum class ParticleSystemSimulationSpace {
    Local,  ///< relative to the system's transform: they move, turn and scale with it
    World,  ///< in the world: moving the system leaves emitted particles behind
};

/// What happens once a system has stopped and its last particle died.
enum class ParticleSystemStopAction {
    None,
    Disable,   ///< deactivates the system's object
    Destroy,   ///< destroys the system's object (end of frame)
    Callback,  ///< raises OnParticleSystemStopped
};

/// How Stop treats particles that are alive.
enum class ParticleSystemStopBehavior {
    StopEmitting,          ///< they live out their lifetime
    StopEmittingAndClear,  ///< they are removed at once
};

/// Shapes particles are emitted from. Cone, box and hemisphere emit along local +Z (the
/// object's forward); circles lie in the local XY plane.
enum class ParticleSystemShapeType { None, Sphere, Hemisphere, Cone, Box, Circle };

/// How particles are drawn.
enum class ParticleSystemRenderMode {
    Billboard,            ///< camera-facing quads
    HorizontalBillboard,  ///< quads lying flat, facing up
    Mesh,                 ///< one mesh per particle (coins, debris)
};

/// Lifetime, start values, gravity and the system's timeline.
struct MainModule {
    /// Length of one emission cycle, seconds.
    float duration = 5.0f;
    /// Restarts the cycle at its end (else emission ends after one cycle).
    bool loop = true;
    /// Seconds between Play and the first emission.
    MinMaxFloat startDelay{0.0f};
    /// Seconds a particle lives.
    MinMaxFloat startLifetime{5.0f};
    /// Initial speed along the emission direction, units per second.
    MinMaxFloat startSpeed{5.0f};
    /// Initial size (quad width or mesh scale), units.
    MinMaxFloat startSize{1.0f};
    /// Initial rotation about the view axis (billboards) or Z (meshes), degrees.
    MinMaxFloat startRotation{0.0f};
    /// Initial colour (linear RGBA).
    MinMaxColor startColor{};
    /// Multiple of the world gravity (9.81 units/s² down) applied to particles.
    float gravityModifier = 0.0f;
    /// Where particles live once emitted.
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    /// Multiplier of the time step.
    float simulationSpeed = 1.0f;
    /// Runs on unscaled time (keeps playing while the game is paused).
    bool useUnscaledTime = false;
    /// Starts playing when the object becomes active (checked on the first frame after, so a
    /// template may still change its settings or call Stop).
    bool playOnAwake = true;
    /// Cap on live particles; emission beyond it is skipped.
    int maxParticles = 1000;
    /// What happens once the system stopped and its last particle died.
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
};

/// A number of particles emitted at once at a time of the cycle.
struct ParticleBurst {
    /// Seconds into the cycle.
    float time = 0.0f;
    /// Number of particles (a random count between the two when they differ).
    int minCount = 30;
    int maxCount = 30;
    /// How often the burst repeats within a cycle (0 = every repeatInterval while emitting).
    int cycleCount = 1;
    /// Seconds between repeats.
    float repeatInterval = 0.01f;
    /// Chance 0..1 that one repetition emits.
    float probability = 1.0f;

    ParticleBurst() = default;
    /// A single burst of count particles at time.
    ParticleBurst(float atTime, int count) : time(atTime), minCount(count), maxCount(count) {}
};

/// Continuous emission and bursts.
struct EmissionModule {
    /// Module on or off.
    bool enabled = true;
    /// Particles per second of cycle time.
    MinMaxFloat rateOverTime{10.0f};
    /// Bursts of the cycle.
    std::vector<ParticleBurst> bursts;

    /// Replaces the bursts.
    void SetBursts(std::vector<ParticleBurst> list) { bursts = std::move(list); }
    /// Replaces the bursts by a single burst of count particles at time (the rate is kept).
    void SetSingleBurst(int count, float time = 0.0f) { bursts = {ParticleBurst(time, count)}; }
};

/// Where particles start and which way they go.
struct ShapeModule {
    /// Module on or off.
    bool enabled = true;
    /// Shape emitted from.
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    /// Radius of sphere, hemisphere, cone base and circle, units.
    float radius = 1.0f;
    /// Fraction of the radius emitted from, measured inward from the surface (0 surface, 1 volume).
    float radiusThickness = 1.0f;
    /// Half-angle of the cone, degrees.
    float angle = 25.0f;
    /// Part of the circle (and cone base) used, degrees.
    float arc = 360.0f;
    /// Size of the box, units.
    glm::vec3 boxSize{1.0f};
    /// Offset of the shape from the transform, local units.
    glm::vec3 position{0.0f};
    /// Rotation of the shape, Euler degrees.
    glm::vec3 rotation{0.0f};
    /// 0 keeps the shape's direction, 1 makes it fully random.
    float randomDirectionAmount = 0.0f;
};

/// Tint over a particle's life (multiplies the start colour).
struct ColorOverLifetimeModule {
    /// Module on or off.
    bool enabled = false;
    /// Colour by normalised age 0..1.
    Gradient color;
};

/// Size over a particle's life (multiplies the start size).
struct SizeOverLifetimeModule {
    /// Module on or off.
    bool enabled = false;
    /// Multiplier by normalised age 0..1.
    AnimationCurve size = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
};

/// Spin over a particle's life.
struct RotationOverLifetimeModule {
    /// Module on or off.
    bool enabled = false;
    /// Degrees per second (a random rate per particle when min and max differ).
    MinMaxFloat angularVelocity{45.0f};
};

/// Collision of particles with a horizontal ground plane.
struct CollisionModule {
    /// Module on or off.
    bool enabled = false;
    /// World height of the plane, units.
    float planeHeight = 0.0f;
    /// Fraction of the speed into the plane kept, reversed, after a hit (0 = stick, 1 = elastic).
    float bounce = 0.5f;
    /// Fraction of the whole speed lost at a hit.
    float dampen = 0.0f;
    /// Fraction of a particle's start lifetime lost at a hit (1 kills it).
    float lifetimeLoss = 0.0f;
    /// Particles slower than this after a hit die, units per second.
    float minKillSpeed = 0.0f;
    /// Multiplier of half the particle size used as its collision radius.
    float radiusScale = 1.0f;
    /// Raise OnParticleCollision for every hit.
    bool sendCollisionMessages = true;
};

/// How the renderer draws the particles.
struct ParticleRendererModule {
    /// Quads or meshes.
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    /// Material of the quads or meshes (the renderer's default particle material when null).
    MaterialPtr material;
    /// Mesh drawn per particle in Mesh mode.
    MeshPtr mesh;
};

}  // namespace engine
