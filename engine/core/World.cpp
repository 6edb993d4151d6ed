#include "engine/core/World.h"

#include "engine/core/FrameSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {
// Live worlds in the order they were made; the newest is current. A list rather than a link to
// the previous world, because worlds do not always die in reverse order of making.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}
}  // namespace

World* World::current_ = nullptr;

std::size_t detail::ServiceSlotOf(std::type_index type) {
    // Keyed by the type, not by its type_info's address, so that one type seen through two
    // type_info objects still gets one slot.
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::size_t> slots;
    const std::lock_guard<std::mutex> lock(mutex);
    return slots.try_emplace(type, slots.size()).first->second;
}

void World::SetService(std::size_t slot, void* service) {
    if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
    services_[slot] = service;
}

World::World(const WorldDef& def) {
    if (def.fixedFrameSeconds > 0.0) {
        clock_ = std::make_unique<FixedStepClock>(def.fixedFrameSeconds);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    scene_ = std::make_unique<Scene>(this);
    LiveWorlds().push_back(this);
    current_ = this;
}

World::~World() {
    // Components may talk to services while being destroyed, so the scene goes first.
    scene_->Clear();
    scene_.reset();
    services_.clear();
    // Services go in reverse order of adding, so later ones may rely on earlier ones.
    while (!systems_.empty()) systems_.pop_back();
    while (!owned_.empty()) owned_.pop_back();
    std::erase(LiveWorlds(), this);
    current_ = LiveWorlds().empty() ? nullptr : LiveWorlds().back();
}

Time& Time::Current() {
    static Time fallback;
    World* world = World::Current();
    return world ? world->time() : fallback;
}

std::unique_ptr<Clock> World::SetClock(std::unique_ptr<Clock> clock) {
    if (!clock) return nullptr;
    std::swap(clock, clock_);
    return clock;
}

FrameSystem* World::AddSystem(std::unique_ptr<FrameSystem> system) {
    if (!system) return nullptr;
    FrameSystem& ref = *system;
    SetService(detail::ServiceSlotOf(typeid(ref)), dynamic_cast<void*>(system.get()));  // most-derived address
    systems_.push_back(std::move(system));
    return systems_.back().get();
}

void World::Step() { RunFrame(clock_->NextDelta()); }

void World::StepFrames(int n) {
    for (int i = 0; i < n; ++i) Step();
}

void World::StepSeconds(double seconds) {
    // Scaled time may stand still for a while (a hit-stop, an ad) and then go on; frozen for
    // this long of real time, it is not coming back, and waiting would only spin.
    constexpr double kMaxFrozenSeconds = 60.0;
    const double end = time_.time + seconds - 1e-9;
    double frozenFor = 0.0;
    int guard = 0;
    while (time_.time < end && guard++ < 10'000'000) {
        const double before = time_.time;
        Step();
        if (time_.time > before) {
            frozenFor = 0.0;
            continue;
        }
        frozenFor += time_.unscaledDeltaTime;
        if (frozenFor > kMaxFrozenSeconds) {
            Log::Error("World::StepSeconds: scaled time stood still for {} s (timeScale {}); "
                       "stopped {} s short",
                       kMaxFrozenSeconds, time_.timeScale, end - time_.time);
            return;
        }
    }
}

void World::RunFrame(double delta) {
    if (!std::isfinite(delta) || delta < 0.0) delta = 0.0;
    const double clamped = std::min(delta, static_cast<double>(time_.maximumDeltaTime));
    const float scale = std::isfinite(time_.timeScale) && time_.timeScale > 0.0f ? time_.timeScale : 0.0f;

    time_.unscaledDeltaTime = static_cast<float>(clamped);
    time_.deltaTime = static_cast<float>(clamped * scale);
    time_.unscaledTime += clamped;
    time_.time += clamped * scale;
    time_.realtimeSinceStartup = clock_->Now();

    // 1. input
    for (auto& s : systems_) s->BeginFrame();
    // 2. starts
    scene_->RunStarts();
    // 3. fixed steps, on scaled time
    fixedAccumulator_ += clamped * scale;
    const double fixed = time_.fixedDeltaTime > 0.0f ? time_.fixedDeltaTime : 0.02;
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    while (fixedAccumulator_ + 1e-9 >= fixed && steps < 50) {
        fixedAccumulator_ -= fixed;
        ++steps;
        time_.inFixedTimeStep = true;
        time_.deltaTime = static_cast<float>(fixed);
        scene_->RunFixedUpdate();
        for (auto& s : systems_) s->FixedStep(static_cast<float>(fixed));
        time_.inFixedTimeStep = false;
        time_.deltaTime = frameDelta;
    }
    if (steps == 50) fixedAccumulator_ = 0.0;  // spiral of death guard
    // Components enabled during the fixed steps start before their first Update.
    scene_->RunStarts();
    // 4. update
    scene_->RunUpdate();
    // 5. tweens, timers, delayed calls
    for (auto& s : systems_) s->AfterUpdate(time_.deltaTime, time_.unscaledDeltaTime);
    // 6. late update
    scene_->RunLateUpdate();
    // 7. end of frame
    scene_->FlushDestroys();
    ++time_.frameCount;
    for (auto& s : systems_) s->EndFrame();
}

GameObject* CreateGameObject(const std::string& name, Transform* parent) {
    World* w = World::Current();
    if (!w) {
        Log::Error("CreateGameObject('{}'): no world exists", name);
        return nullptr;
    }
    return w->scene().CreateGameObject(name, parent);
}

void Destroy(Object* object) {
    if (World* w = World::Current()) w->scene().Destroy(object);
}

void DestroyImmediate(Object* object) {
    if (World* w = World::Current()) w->scene().DestroyImmediate(object);
}

void DeactivateAndDestroy(GameObject* object) {
    if (World* w = World::Current()) w->scene().DeactivateAndDestroy(object);
}

}  // namespace engine
