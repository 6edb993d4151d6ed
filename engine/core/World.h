#pragma once
// One running game world: the scene, time, clock and every engine service, plus the frame
// loop that drives them. Game code reaches the current world through World::Current().

#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/core/FrameSystem.h"
#include "engine/time/Time.h"

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Clock;
class FrameSystem;

/// Options for making a world.
struct WorldDef {
    /// Seconds per frame for the fixed-step clock; 0 uses the real clock.
    double fixedFrameSeconds = 1.0 / 60.0;
};

/// The world: owns the scene and the engine services. Exactly one is current at a time.
class World {
public:
    explicit World(const WorldDef& def = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world (the most recently made one still alive), or nullptr.
    static World* Current();

    /// The scene.
    Scene& scene() { return *scene_; }
    /// Frame timing.
    Time& time() { return time_; }
    /// Templates by name.
    TemplateRegistry& templates() { return templates_; }
    /// The clock frames are timed with.
    Clock& clock() { return *clock_; }
    /// Replaces the clock and hands back the one it replaced (null is refused: nothing changes,
    /// and null comes back).
    std::unique_ptr<Clock> SetClock(std::unique_ptr<Clock> clock);

    /// Adds a frame service; services run in the order they were added. The world owns it,
    /// and Get<T>() finds it by its exact type.
    FrameSystem* AddSystem(std::unique_ptr<FrameSystem> system);
    /// Adds a service of type T built from args and returns it. A T that derives from
    /// FrameSystem also takes part in the frame.
    template <typename T, typename... A>
    T* Add(A&&... args) {
        return Provide(std::make_unique<T>(std::forward<A>(args)...));
    }
    /// Hands an existing service to the world (replacing none: one service per type).
    template <typename T>
    T* Provide(std::unique_ptr<T> service) {
        T* raw = service.get();
        if (!raw) return nullptr;
        if constexpr (std::is_base_of_v<FrameSystem, T>) {
            AddSystem(std::unique_ptr<FrameSystem>(service.release()));
            byType_[typeid(T)] = raw;
        } else {
            owned_.push_back(std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); }));
            byType_[typeid(T)] = raw;
        }
        return raw;
    }
    /// Registers a service the world does not own under type T (for interfaces: Provide the
    /// implementation, then Expose it as its interface).
    template <typename T>
    void Expose(T* service) {
        byType_[typeid(T)] = service;
    }
    /// The service of type T, or nullptr. A map lookup: cache the result off hot paths.
    template <typename T>
    T* Get() const {
        auto it = byType_.find(typeid(T));
        return it == byType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    /// The current world's service of type T, or nullptr.
    template <typename T>
    static T* Service() {
        World* w = Current();
        return w ? w->Get<T>() : nullptr;
    }

    /// Runs one frame with the clock's next delta.
    void Step();
    /// Runs frames until n have run.
    void StepFrames(int n);
    /// Runs frames until at least the given scaled seconds passed (for tests). Steps through
    /// frames of frozen time, but gives up with an error once it stood still for 60 s of real time.
    void StepSeconds(double seconds);

private:
    void RunFrame(double delta);

    Time time_;
    std::unique_ptr<Clock> clock_;
    TemplateRegistry templates_;
    std::vector<std::unique_ptr<FrameSystem>> systems_;
    std::vector<std::shared_ptr<void>> owned_;
    std::unordered_map<std::type_index, void*> byType_;
    std::unique_ptr<Scene> scene_;
    double fixedAccumulator_ = 0.0;
};

/// Creates an object in the current world's scene.
GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
/// Destroys an object of the current world at the end of the frame.
void Destroy(Object* object);
/// Destroys an object of the current world now.
void DestroyImmediate(Object* object);
/// Takes an object of the current world out of play now and frees it at the end of the frame
/// (Scene::DeactivateAndDestroy).
void DeactivateAndDestroy(GameObject* object);

}  // namespace engine
