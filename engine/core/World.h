#pragma once
// One running game world: the scene, time, clock and every engine service, plus the frame
// loop that drives them. Game code reaches the current world through World::Current().

#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/core/FrameSystem.h"
#include "engine/time/Time.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Clock;
class FrameSystem;

namespace detail {
// Service types are numbered once, on first use (the only time a type's name is hashed); every
// world keeps its services in a table indexed by that number.
/// The slot of a service type in every world's service table (equal types share one).
std::size_t ServiceSlotOf(std::type_index type);
/// The slot of T, looked up once per type and then read from a static.
template <typename T>
std::size_t ServiceSlot() {
    static const std::size_t slot = ServiceSlotOf(typeid(T));
    return slot;
}
}  // namespace detail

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
    static World* Current() { return current_; }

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
        } else {
            owned_.push_back(std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); }));
        }
        SetService(detail::ServiceSlot<T>(), raw);
        return raw;
    }
    /// Registers a service the world does not own under type T (for interfaces: Provide the
    /// implementation, then Expose it as its interface).
    template <typename T>
    void Expose(T* service) {
        SetService(detail::ServiceSlot<T>(), service);
    }
    /// The service of type T, or nullptr. An index into a table (no hashing).
    template <typename T>
    T* Get() const {
        const std::size_t slot = detail::ServiceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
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
    void SetService(std::size_t slot, void* service);

    static World* current_;  // the newest live world (LiveWorlds().back())

    Time time_;
    std::unique_ptr<Clock> clock_;
    TemplateRegistry templates_;
    std::vector<std::unique_ptr<FrameSystem>> systems_;
    std::vector<std::shared_ptr<void>> owned_;
    std::vector<void*> services_;  // by detail::ServiceSlot of the type they are known by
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
