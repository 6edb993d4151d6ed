#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/render/BoundsMath.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A burst that repeats "forever" with a zero interval would emit without end in one frame.
constexpr float kMinRepeatInterval = 0.001f;
// Shortest cycle; a zero duration would wrap endlessly.
constexpr float kMinDuration = 0.001f;
// At most this many cycle wraps are processed in one step (a huge step on a tiny cycle).
constexpr int kMaxWrapsPerStep = 1000;

std::uint64_t Mix(std::uint64_t x) {
    // splitmix64 finaliser: neighbouring ids and play counts give unrelated seeds.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

glm::quat EulerToQuat(const glm::vec3& deg) {
    // Same order as Transform: roll about Z, then pitch about X, then yaw about Y.
    const glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Radius fraction for a point spread evenly over the shell between (1 - thickness) and 1;
// dims is 2 for discs, 3 for balls.
float ShellFraction(Random& random, float thickness, int dims) {
    const float inner = 1.0f - std::clamp(thickness, 0.0f, 1.0f);
    const float u = random.Value();
    if (dims == 2) return std::sqrt(inner * inner + (1.0f - inner * inner) * u);
    const float inner3 = inner * inner * inner;
    return std::cbrt(inner3 + (1.0f - inner3) * u);
}

struct Emitted {
    glm::vec3 position;
    glm::vec3 direction;
};

// What SampleShape derives from the shape's settings alone, worked out once per spawn call
// instead of once per particle (a burst emits dozens with the same settings).
struct ShapeConstants {
    float arc = 0.0f;     // radians
    float spread = 0.0f;  // cone: tangent of its angle
    bool rotated = false;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

ShapeConstants ShapeConstantsOf(const ShapeModule& s) {
    ShapeConstants k;
    k.arc = glm::radians(std::clamp(s.arc, 0.0f, 360.0f));
    if (s.shapeType == ParticleSystemShapeType::Cone)
        k.spread = std::tan(glm::radians(std::clamp(s.angle, 0.0f, 89.9f)));
    k.rotated = s.rotation != glm::vec3(0.0f);
    if (k.rotated) k.rotation = EulerToQuat(s.rotation);
    return k;
}

Emitted SampleShape(const ShapeModule& s, const ShapeConstants& k, Random& random) {
    Emitted e{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
    if (!s.enabled) return e;
    const float radius = std::max(0.0f, s.radius);
    switch (s.shapeType) {
        case ParticleSystemShapeType::None:
            break;
        case ParticleSystemShapeType::Sphere:
        case ParticleSystemShapeType::Hemisphere: {
            glm::vec3 d = random.OnUnitSphere();
            if (s.shapeType == ParticleSystemShapeType::Hemisphere) d.z = std::abs(d.z);
            e.position = d * radius * ShellFraction(random, s.radiusThickness, 3);
            e.direction = d;
            break;
        }
        case ParticleSystemShapeType::Cone: {
            // Points on the base disc lean outward with their distance from the axis, so the
            // spray opens at the cone's angle; a point-sized base sprays randomly within it.
            const float a = random.Range(0.0f, k.arc);
            const float f = ShellFraction(random, s.radiusThickness, 2);
            const glm::vec2 onDisc(std::cos(a) * f, std::sin(a) * f);
            e.position = glm::vec3(onDisc * radius, 0.0f);
            e.direction = glm::normalize(glm::vec3(onDisc * k.spread, 1.0f));
            break;
        }
        case ParticleSystemShapeType::Box:
            e.position = glm::vec3(random.Range(-0.5f, 0.5f), random.Range(-0.5f, 0.5f),
                                   random.Range(-0.5f, 0.5f)) *
                         s.boxSize;
            break;
        case ParticleSystemShapeType::Circle: {
            const float a = random.Range(0.0f, k.arc);
            const glm::vec3 d(std::cos(a), std::sin(a), 0.0f);
            e.position = d * radius * ShellFraction(random, s.radiusThickness, 2);
            e.direction = d;
            break;
        }
    }
    if (s.randomDirectionAmount > 0.0f) {
        const glm::vec3 mixed =
            glm::mix(e.direction, random.OnUnitSphere(), std::min(1.0f, s.randomDirectionAmount));
        const float len = glm::length(mixed);
        if (len > 1e-6f) e.direction = mixed / len;
    }
    if (k.rotated) {
        e.position = k.rotation * e.position;
        e.direction = k.rotation * e.direction;
    }
    e.position += s.position;
    return e;
}

// True when adding a vector of signed zeros might change a velocity's bits: a component is -0
// (+0 would turn it into +0) or not a number.
bool AnyVelocityMovedByZero(const std::vector<Particle>& particles) {
    for (const Particle& p : particles)
        for (int c = 0; c < 3; ++c) {
            const float v = p.velocity[c];
            if (v != v || (v == 0.0f && std::signbit(v))) return true;
        }
    return false;
}

float MeanScale(const glm::mat3& m) {
    return (glm::length(m[0]) + glm::length(m[1]) + glm::length(m[2])) / 3.0f;
}

}  // namespace

float MinMaxFloat::Evaluate(Random& random) const {
    return isConstant() ? min : random.Range(min, max);
}

glm::vec4 MinMaxColor::Evaluate(Random& random) const {
    return isConstant() ? min : glm::mix(min, max, random.Value());
}

ParticleSystem::ParticleSystem() {
    SetUpdateEventMask(kUseLateUpdate);
}

ParticleSystem::~ParticleSystem() {
    RenderRegistry::Remove(this);
}

void ParticleSystem::OnEnable() {
    RenderRegistry::Add(this);
    autoPlayPending_ = true;
}

void ParticleSystem::OnDisable() {
    RenderRegistry::Remove(this);
}

void ParticleSystem::OnDestroy() {
    OnParticleCollision.Clear();
    OnParticleSystemStopped.Clear();
}

void ParticleSystem::LateUpdate() {
    // An idle system (stopped, nothing alive, nothing pending) has nothing to step: skip the
    // clock and the simulation. What Step would do here is clear the bounds, unless paused.
    if (!autoPlayPending_ && !playing_ && !stopActionPending_ && particles_.empty()) {
        if (!paused_) localBounds_ = {};
        return;
    }
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (main.playOnAwake && !playing_) DoPlay();
    }
    const Time& t = Time::Current();
    Step(main.useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

// ---- control ----

void ParticleSystem::ForEachSystem(bool withChildren, void (ParticleSystem::*fn)()) {
    if (!withChildren || !gameObject()) {
        (this->*fn)();
        return;
    }
    // Inactive children too, so a stopped hierarchy stays stopped when parts of it are shown later.
    // The list is kept between calls (a bomb stops its effects on every throw); a call made from
    // inside fn finds it taken and uses a list of its own.
    static std::vector<ParticleSystem*> kept;
    std::vector<ParticleSystem*> systems;
    systems.swap(kept);
    gameObject()->GetComponentsInChildren<ParticleSystem>(systems, true);
    for (ParticleSystem* ps : systems) (ps->*fn)();
    if (systems.capacity() > kept.capacity()) systems.swap(kept);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoPlay);
}
void ParticleSystem::Pause(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoPause);
}
void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, &ParticleSystem::DoClear);
}
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEachSystem(withChildren, behavior == ParticleSystemStopBehavior::StopEmittingAndClear
                                    ? &ParticleSystem::DoStopAndClear
                                    : &ParticleSystem::DoStop);
}

void ParticleSystem::DoPlay() {
    autoPlayPending_ = false;
    if (paused_) {
        paused_ = false;
        if (playing_) return;  // resume where it was
    }
    if (playing_ && emitting_) return;
    StartTimeline();
}

void ParticleSystem::DoStop() {
    autoPlayPending_ = false;
    paused_ = false;
    emitting_ = false;
    FinishIfDone();
}

void ParticleSystem::DoStopAndClear() {
    DoStop();
    DoClear();
}

void ParticleSystem::DoPause() {
    autoPlayPending_ = false;
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::DoClear() {
    particles_.clear();
    localBounds_ = {};
    FinishIfDone();
}

void ParticleSystem::PlayDetached() {
    if (Transform* t = transform()) t->SetParent(nullptr, true);
    main.stopAction = ParticleSystemStopAction::Destroy;
    Play(true);
}

void ParticleSystem::StartTimeline() {
    ++playCount_;
    const std::uint64_t seed =
        useAutoRandomSeed ? Mix((static_cast<std::uint64_t>(GetInstanceID()) << 32) ^ playCount_)
                          : static_cast<std::uint64_t>(randomSeed);
    random_.Seed(seed);
    cycleTime_ = 0.0f;
    rateAccumulator_ = 0.0f;
    burstStates_.assign(emission.bursts.size(), BurstState{});
    delayLeft_ = std::max(0.0f, main.startDelay.Evaluate(random_));
    playing_ = true;
    emitting_ = true;
    stopActionPending_ = false;
}

void ParticleSystem::FinishIfDone() {
    if (!playing_ || emitting_ || !particles_.empty()) return;
    playing_ = false;
    stopActionPending_ = true;
}

void ParticleSystem::RunStopAction() {
    switch (main.stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Disable:
            gameObject()->SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            gameObject()->scene()->Destroy(gameObject());
            break;
        case ParticleSystemStopAction::Callback:
            OnParticleSystemStopped.Invoke(this);
            break;
    }
}

// ---- stepping ----

void ParticleSystem::Step(float dt) {
    if (paused_) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    dt *= std::max(0.0f, main.simulationSpeed);

    Simulate(dt);
    if (playing_ && emitting_) AdvanceTimeline(dt);
    FinishIfDone();

    if (!collisions_.empty()) {
        // Handlers may stop, clear or destroy this system; deliver from a private copy and
        // stop touching members if the system is gone.
        Ref<ParticleSystem> self(this);
        std::vector<ParticleCollisionEvent> events;
        events.swap(collisions_);
        for (const auto& e : events) {
            OnParticleCollision.Invoke(this, e);
            if (!self) return;
        }
        events.clear();
        collisions_.swap(events);  // keep the buffer's capacity
    }
    if (stopActionPending_) {
        stopActionPending_ = false;
        RunStopAction();
    }
}

void ParticleSystem::AdvanceTimeline(float dt) {
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0.0f) return;
        dt = -delayLeft_;
        delayLeft_ = 0.0f;
    }
    const float duration = std::max(kMinDuration, main.duration);
    float remaining = dt;
    for (int wraps = 0; emitting_; ++wraps) {
        const float from = cycleTime_;
        const float to = from + remaining;
        if (to < duration) {
            EmitFromBursts(from, to);
            cycleTime_ = to;
            return;
        }
        EmitFromBursts(from, duration);
        remaining = to - duration;
        if (!main.loop) {
            cycleTime_ = duration;
            emitting_ = false;
            return;
        }
        cycleTime_ = 0.0f;
        for (auto& b : burstStates_) b = BurstState{};
        if (wraps >= kMaxWrapsPerStep) return;
    }
}

void ParticleSystem::EmitFromBursts(float from, float to) {
    if (!emission.enabled || to <= from) return;
    const float rate = std::max(0.0f, emission.rateOverTime.Evaluate(random_));
    rateAccumulator_ += rate * (to - from);
    const int fromRate = static_cast<int>(rateAccumulator_);
    rateAccumulator_ -= static_cast<float>(fromRate);
    if (fromRate > 0) SpawnParticles(fromRate);

    if (burstStates_.size() != emission.bursts.size()) burstStates_.resize(emission.bursts.size());
    for (std::size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& b = emission.bursts[i];
        BurstState& state = burstStates_[i];
        const float interval = std::max(kMinRepeatInterval, b.repeatInterval);
        while (b.cycleCount <= 0 || state.firedCycles < b.cycleCount) {
            const float at = b.time + interval * static_cast<float>(state.firedCycles);
            if (at >= to) break;
            ++state.firedCycles;
            if (b.probability < 1.0f && random_.Value() >= b.probability) continue;
            const int lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
            SpawnParticles(lo == hi ? lo : random_.Range(lo, hi + 1));
        }
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    SpawnParticles(count);
}

void ParticleSystem::SpawnParticles(int count) {
    const int room = std::max(0, main.maxParticles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    if (count <= 0) return;
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const glm::mat4 toWorld =
        world && transform() ? transform()->localToWorldMatrix() : glm::mat4(1.0f);
    const glm::quat rotation =
        world && transform() ? transform()->rotation() : glm::quat(1, 0, 0, 0);
    particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
    const ShapeConstants constants = ShapeConstantsOf(shape);
    for (int i = 0; i < count; ++i) {
        const Emitted e = SampleShape(shape, constants, random_);
        Particle p;
        p.startLifetime = main.startLifetime.Evaluate(random_);
        const float speed = main.startSpeed.Evaluate(random_);
        p.startSize = main.startSize.Evaluate(random_);
        p.rotation = main.startRotation.Evaluate(random_);
        p.startColor = main.startColor.Evaluate(random_);
        p.angularVelocity = rotationOverLifetime.enabled
                                ? rotationOverLifetime.angularVelocity.Evaluate(random_)
                                : 0.0f;
        p.randomSeed = random_.NextUInt();
        if (!(p.startLifetime > 0.0f)) continue;  // dies at birth (the random draws stay in step)
        p.remainingLifetime = p.startLifetime;
        if (world) {
            p.position = glm::vec3(toWorld * glm::vec4(e.position, 1.0f));
            p.velocity = rotation * e.direction * speed;
        } else {
            p.position = e.position;
            p.velocity = e.direction * speed;
        }
        p.color = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(0.0f)
                                            : p.startColor;
        p.size = sizeOverLifetime.enabled ? p.startSize * sizeOverLifetime.size.Evaluate(0.0f)
                                          : p.startSize;
        particles_.push_back(p);
        if (particles_.size() == 1) {
            localBounds_ = {p.position, glm::vec3(0.0f)};
        } else {
            localBounds_.Encapsulate(p.position);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (particles_.empty()) {
        localBounds_ = {};
        return;
    }
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local && transform();
    // Gravity pulls down in the world whatever the system's orientation.
    const glm::vec3 worldGravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
    // A local system reads its world matrix for gravity and collisions only. Without either the
    // gravity step is a vector of signed zeros, and adding one changes no velocity unless a
    // component is -0 (or not a number): then, and only then, the matrix is still needed, so
    // that the step's zeros carry the same signs. Skipping the matrix otherwise spares the
    // world pose of a moving emitter (a bomb's spark) from being rebuilt each frame.
    const bool needsFrame = local && (collision.enabled || worldGravity.y != 0.0f ||
                                      AnyVelocityMovedByZero(particles_));
    const bool applyGravity = !local || needsFrame;
    const glm::mat4 toWorld = needsFrame ? transform()->localToWorldMatrix() : glm::mat4(1.0f);
    const glm::mat3 toWorld3(toWorld);
    const float det = needsFrame ? glm::determinant(toWorld3) : 1.0f;
    const bool invertible = std::abs(det) > 1e-12f;
    // World-space systems need no inverse; the full one only when a particle touches the ground.
    const glm::mat3 fromWorld3 =
        needsFrame && invertible ? glm::inverse(toWorld3) : glm::mat3(0.0f);
    glm::mat4 fromWorld(0.0f);
    bool haveFromWorld = false;

    const glm::vec3 gravity = local ? fromWorld3 * worldGravity : worldGravity;
    const glm::vec3 gravityStep = gravity * dt;

    const bool collide = collision.enabled && (!local || invertible);
    const float radiusToWorld = local && collide ? MeanScale(toWorld3) : 1.0f;
    // Slower rebounds than this settle at once: otherwise a bouncing particle would raise a
    // collision for every ever smaller hop.
    const float restSpeed = std::max(0.1f, 2.0f * std::abs(worldGravity.y) * dt);

    const bool tint = colorOverLifetime.enabled, grow = sizeOverLifetime.enabled;
    glm::vec3 lo(0.0f), hi(0.0f);
    float maxSize = 0.0f;
    // A plain array walk; a particle that dies takes the last one's place, as swap-and-pop.
    Particle* const data = particles_.data();
    std::size_t count = particles_.size();
    std::size_t i = 0;
    while (i < count) {
        Particle& p = data[i];
        p.remainingLifetime -= dt;
        bool dead = p.remainingLifetime <= 0.0f;
        if (!dead) {
            if (applyGravity) p.velocity += gravityStep;
            p.position += p.velocity * dt;
            p.rotation += p.angularVelocity * dt;
            if (collide) {
                const float r = p.size * 0.5f * collision.radiusScale * radiusToWorld;
                const float floor = collision.planeHeight + r;
                // Cheap test on the world height first: most particles are in the air.
                const float worldY = local ? toWorld[0][1] * p.position.x +
                                                 toWorld[1][1] * p.position.y +
                                                 toWorld[2][1] * p.position.z + toWorld[3][1]
                                           : p.position.y;
                if (worldY < floor || p.grounded) {
                    glm::vec3 wp =
                        local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
                    glm::vec3 wv = local ? toWorld3 * p.velocity : p.velocity;
                    if (wp.y < floor && wv.y <= 0.0f) {
                        wp.y = floor;
                        if (p.grounded) {
                            wv.y = 0.0f;
                        } else {
                            wv.y = -wv.y * std::clamp(collision.bounce, 0.0f, 1.0f);
                            wv *= 1.0f - std::clamp(collision.dampen, 0.0f, 1.0f);
                            if (wv.y < restSpeed) {
                                wv.y = 0.0f;
                                p.grounded = true;
                            }
                            p.remainingLifetime -=
                                p.startLifetime * std::max(0.0f, collision.lifetimeLoss);
                            dead = p.remainingLifetime <= 0.0f ||
                                   glm::length(wv) < collision.minKillSpeed;
                            if (collision.sendCollisionMessages)
                                collisions_.push_back({{wp.x, collision.planeHeight, wp.z},
                                                       {0.0f, 1.0f, 0.0f},
                                                       wv,
                                                       dead});
                        }
                    } else if (p.grounded && (wp.y > floor + 1e-3f || wv.y > 0.0f)) {
                        p.grounded = false;  // lifted off (the plane or the system moved)
                    }
                    if (local) {
                        if (!haveFromWorld && invertible) fromWorld = glm::inverse(toWorld);
                        haveFromWorld = true;
                        p.position = glm::vec3(fromWorld * glm::vec4(wp, 1.0f));
                        p.velocity = fromWorld3 * wv;
                    } else {
                        p.position = wp;
                        p.velocity = wv;
                    }
                }
            }
        }
        if (dead) {
            p = data[--count];
            continue;
        }
        if (tint || grow) {
            const float age = p.normalizedAge();
            if (tint) p.color = p.startColor * colorOverLifetime.color.Evaluate(age);
            if (grow) p.size = p.startSize * sizeOverLifetime.size.Evaluate(age);
        }
        if (i == 0) lo = hi = p.position;
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        maxSize = std::max(maxSize, std::abs(p.size));
        ++i;
    }
    particles_.resize(count);
    localBounds_ = particles_.empty()
                       ? Bounds{}
                       : Bounds::FromMinMax(lo - maxSize * 0.5f, hi + maxSize * 0.5f);
}

// ---- reading ----

int ParticleSystem::GetParticles(Particle* buffer, int capacity) const {
    if (!buffer || capacity <= 0) return 0;
    const int n = std::min(capacity, particleCount());
    std::copy_n(particles_.begin(), n, buffer);
    return n;
}

int ParticleSystem::GetParticleWorldPositions(glm::vec3* buffer, int capacity) const {
    if (!buffer || capacity <= 0) return 0;
    const int n = std::min(capacity, particleCount());
    const glm::mat4 m = simulationToWorld();
    for (int i = 0; i < n; ++i)
        buffer[i] =
            glm::vec3(m * glm::vec4(particles_[static_cast<std::size_t>(i)].position, 1.0f));
    return n;
}

void ParticleSystem::SetParticles(const Particle* buffer, int count) {
    particles_.clear();
    if (!buffer || count <= 0) return;
    const int n = std::min(count, std::max(0, main.maxParticles));
    particles_.assign(buffer, buffer + n);
}

glm::mat4 ParticleSystem::simulationToWorld() const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World || !transform())
        return glm::mat4(1.0f);
    return transform()->localToWorldMatrix();
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty())
        return {transform() ? transform()->position() : glm::vec3(0.0f), glm::vec3(0.0f)};
    return TransformBounds(localBounds_, simulationToWorld());
}

}  // namespace engine
