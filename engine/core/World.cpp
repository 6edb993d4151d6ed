#include "engine/core/World.h"

#include "engine/core/FrameSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
World* current = nullptr;
}

World::World(const WorldDef& def) : previous_(current) {
    if (def.fixedFrameSeconds > 0.0) {
        clock_ = std::make_unique<FixedStepClock>(def.fixedFrameSeconds);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    scene_ = std::make_unique<Scene>(this);
    current = this;
}

World::~World() {
    // Components may talk to services while being destroyed, so the scene goes first.
    scene_->Clear();
    scene_.reset();
    byType_.clear();
    // Services go in reverse order of adding, so later ones may rely on earlier ones.
    while (!systems_.empty()) systems_.pop_back();
    while (!owned_.empty()) owned_.pop_back();
    if (current == this) current = previous_;
}

World* World::Current() { return current; }

Time& Time::Current() {
    static Time fallback;
    return current ? current->time() : fallback;
}

void World::SetClock(std::unique_ptr<Clock> clock) {
    if (clock) clock_ = std::move(clock);
}

FrameSystem* World::AddSystem(std::unique_ptr<FrameSystem> system) {
    if (!system) return nullptr;
    FrameSystem& ref = *system;
    byType_[typeid(ref)] = dynamic_cast<void*>(system.get());  // most-derived address
    systems_.push_back(std::move(system));
    return systems_.back().get();
}

void World::Step() { RunFrame(clock_->NextDelta()); }

void World::StepFrames(int n) {
    for (int i = 0; i < n; ++i) Step();
}

void World::StepSeconds(double seconds) {
    const double end = time_.time + seconds - 1e-9;
    int guard = 0;
    while (time_.time < end && guard++ < 10'000'000) Step();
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

}  // namespace engine
