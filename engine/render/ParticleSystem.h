#pragma once
// Particle effects as data and simulation: emission (rate and bursts) from a shape, lifetime,
// gravity, colour and size over lifetime, ground collision, stop actions, and reading the live
// particles back (the scatter bomb explodes where its particles landed). The system advances in
// LateUpdate, after gameplay moved its transform, on scaled time unless main.useUnscaledTime.
// The renderer reads particles() with simulationToWorld().

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/render/MeshData.h"
#include "engine/render/ParticleSystemModules.h"
#include "engine/scene/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// One live particle. Positions and velocities are in the system's simulation space.
struct Particle {
    /// Simulation-space position, units.
    glm::vec3 position{0.0f};
    /// Units per second.
    glm::vec3 velocity{0.0f};
    /// Colour at birth.
    glm::vec4 startColor{1.0f};
    /// Colour now (start colour × colour over lifetime).
    glm::vec4 color{1.0f};
    /// Size at birth, units.
    float startSize = 1.0f;
    /// Size now (start size × size over lifetime).
    float size = 1.0f;
    /// Degrees.
    float rotation = 0.0f;
    /// Degrees per second.
    float angularVelocity = 0.0f;
    /// Seconds the particle was given.
    float startLifetime = 1.0f;
    /// Seconds left.
    float remainingLifetime = 1.0f;
    /// Per-particle random value, stable over its life (for shaders and variation).
    std::uint32_t randomSeed = 0;
    /// Resting on the ground plane after a hit; it slides there without raising more
    /// collisions until something lifts it off.
    bool grounded = false;

    /// Age over lifetime, 0 at birth to 1 at death.
    float normalizedAge() const {
        return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f;
    }
};

/// A particle that hit the ground plane this frame.
struct ParticleCollisionEvent {
    /// World point of contact.
    glm::vec3 intersection{0.0f};
    /// World normal of the plane.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// World velocity after the bounce, units per second.
    glm::vec3 velocity{0.0f};
    /// Whether the hit killed the particle.
    bool killed = false;
};

/// Particle effect component.
class ParticleSystem : public Component {
public:
    /// World gravity that gravityModifier scales, units per second².
    static constexpr float kGravity = 9.81f;

    ParticleSystem();
    ~ParticleSystem() override;

    /// Timeline, start values, gravity, space and stop action.
    MainModule main;
    /// Rate and bursts.
    EmissionModule emission;
    /// Emission shape.
    ShapeModule shape;
    /// Tint over lifetime.
    ColorOverLifetimeModule colorOverLifetime;
    /// Size over lifetime.
    SizeOverLifetimeModule sizeOverLifetime;
    /// Spin over lifetime.
    RotationOverLifetimeModule rotationOverLifetime;
    /// Ground plane collision.
    CollisionModule collision;
    /// Drawing settings.
    ParticleRendererModule renderer;
    /// Seed of the next Play when useAutoRandomSeed is off (runs repeat exactly).
    std::uint32_t randomSeed = 0;
    /// Derives each Play's seed from the system's id and play count instead of randomSeed.
    /// Still deterministic for a run, and different between systems.
    bool useAutoRandomSeed = true;

    /// Raised after the step for every particle that hit the ground plane (when
    /// collision.sendCollisionMessages).
    Event<ParticleSystem*, const ParticleCollisionEvent&> OnParticleCollision;
    /// Raised when stopAction is Callback and the system has stopped with no particle left.
    Event<ParticleSystem*> OnParticleSystemStopped;

    /// Starts the timeline (or resumes a paused one); also the child systems when asked.
    void Play(bool withChildren = true);
    /// Ends emission; the particles live out their lives or are cleared.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    /// Freezes the simulation until Play.
    void Pause(bool withChildren = true);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    /// Emits count particles now, whatever the timeline (capped by maxParticles).
    void Emit(int count);
    /// Moves the system to the scene root keeping its world pose, makes it destroy its object
    /// once finished, and plays it: an effect that outlives what spawned it.
    void PlayDetached();

    /// True from Play until emission ended and the last particle died.
    bool isPlaying() const { return playing_ && !paused_; }
    /// True while the timeline emits.
    bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    /// True when paused.
    bool isPaused() const { return paused_; }
    /// True when neither playing nor paused.
    bool isStopped() const { return !playing_ && !paused_; }
    /// Number of live particles.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return cycleTime_; }

    /// Copies up to capacity live particles into buffer; returns how many were copied.
    int GetParticles(Particle* buffer, int capacity) const;
    /// Writes the world positions of up to capacity live particles; returns how many.
    int GetParticleWorldPositions(glm::vec3* buffer, int capacity) const;
    /// Replaces the live particles with count from buffer (capped by maxParticles).
    void SetParticles(const Particle* buffer, int count);
    /// The live particles, for the renderer.
    std::span<const Particle> particles() const { return particles_; }
    /// Matrix from simulation space to world space (the transform's for Local, identity for World).
    glm::mat4 simulationToWorld() const;
    /// World box around the live particles (zero size at the system when there are none).
    Bounds bounds() const;

    /// Advances the system by one frame of deltaSeconds (what LateUpdate does each frame).
    void Step(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend class RenderRegistry;

    struct BurstState {
        int firedCycles = 0;
    };

    void StartTimeline();
    void AdvanceTimeline(float dt);
    void EmitFromBursts(float from, float to);
    void SpawnParticles(int count);
    void Simulate(float dt);
    void FinishIfDone();
    void RunStopAction();
    void ForEachSystem(bool withChildren, void (ParticleSystem::*fn)());

    void DoPlay();
    void DoStop();
    void DoStopAndClear();
    void DoPause();
    void DoClear();

    std::vector<Particle> particles_;
    std::vector<BurstState> burstStates_;
    std::vector<ParticleCollisionEvent> collisions_;  // scratch of one step, raised after it
    Random random_;
    Bounds localBounds_;
    float cycleTime_ = 0.0f;
    float delayLeft_ = 0.0f;
    float rateAccumulator_ = 0.0f;
    std::uint32_t playCount_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool autoPlayPending_ = false;
    bool stopActionPending_ = false;
    int registrySlot_ = -1;
};

}  // namespace engine
