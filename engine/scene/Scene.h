#pragma once
// The one live scene: root objects, the per-frame component lists and deferred destruction.

#include "engine/core/Object.h"
#include "engine/scene/CastCache.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Transform;
class World;

/// Owns the root GameObjects and runs their components' per-frame callbacks.
class Scene {
public:
    explicit Scene(World* world = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The world this scene belongs to (may be null in bare tests).
    World* world() const { return world_; }

    /// Creates an active object under parent (or at the root).
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
    /// Root objects in order.
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    /// First object with this name anywhere in the scene (active or not), or nullptr.
    GameObject* Find(const std::string& name) const;
    /// First component of type T in the scene (active objects only unless asked), or nullptr.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitComponents(includeInactive, [&](Component* c) {
            found = CastCache::Cast<T>(c);
            return found != nullptr;
        });
        return found;
    }
    /// Every component of type T in the scene.
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitComponents(includeInactive, [&](Component* c) {
            if (auto* t = CastCache::Cast<T>(c)) out.push_back(t);
            return false;
        });
        return out;
    }

    /// Destroys the object (a GameObject with its subtree, or one component) at the end of the frame.
    void Destroy(Object* object);
    /// Destroys now: OnDisable and OnDestroy run before this returns.
    void DestroyImmediate(Object* object);
    /// Takes the object out of play now and destroys it at the end of the frame: its subtree is
    /// deactivated (OnDisable runs, colliders leave physics), answers no scene query, cannot be
    /// activated again, and its linked tweens and owned timers stop. For objects whose code may
    /// still be on the call stack (a level or the player, handing over from one of its callbacks).
    /// Its memory is released one frame later (see ReleaseDiscarded), so the frame that hands
    /// over to the next level does not also free the whole previous one.
    void DeactivateAndDestroy(GameObject* object);
    /// Frees the discarded trees destroyed before this call. Their destruction (OnDisable,
    /// OnDestroy, references reading null, leaving the hierarchy) happened when they were
    /// destroyed; only their memory was held. FlushDestroys calls this first, so a tree is held
    /// for one frame at most.
    void ReleaseDiscarded();
    /// Objects (roots of discarded trees) destroyed and not yet freed.
    std::size_t HeldDiscardedCount() const { return heldDiscarded_.size(); }
    /// Destroys every root object now (scene teardown).
    void Clear();

    /// Runs Start for components enabled since the last call.
    void RunStarts();
    /// Runs FixedUpdate on every active component that has one.
    void RunFixedUpdate();
    /// Runs Update on every active component that has one.
    void RunUpdate();
    /// Runs LateUpdate on every active component that has one.
    void RunLateUpdate();
    /// Carries out the destroys requested during the frame.
    void FlushDestroys();

    /// Registered singleton of a type, or nullptr (after the first call per type, no hashing).
    Component* FindSingleton(const std::type_info& type) const;
    /// Registers c as the singleton of its type unless one is registered; false if taken.
    bool RegisterSingleton(std::type_index type, Component* c);
    /// Forgets c if it is the registered singleton of that type.
    void UnregisterSingleton(std::type_index type, Component* c);

    /// Number of components currently in the Update list (for tests and benchmarks).
    std::size_t UpdateListSize() const;

private:
    friend class Component;
    friend class GameObject;
    friend class Transform;

    enum Phase { kFixed = 0, kUpdate = 1, kLate = 2 };

    void QueueStart(Component* c);
    void RegisterTicks(Component* c);
    void UnregisterTicks(Component* c, std::uint8_t phases = 0xFF);
    void RunPhase(Phase phase);
    void Compact(Phase phase);
    void DestroyObjectNow(GameObject* go);
    void TearDown(GameObject* go);
    void DestroyComponentNow(Component* c);
    void BeginDestroy(GameObject* go);
    // Teardown's list of the components below an object: the vectors are kept between
    // teardowns (one per nesting level in use) so unloading a level does not regrow them.
    static void CollectForTeardown(const GameObject* go, std::vector<Component*>& out);
    std::vector<Component*> TakeTeardownList();
    void ReturnTeardownList(std::vector<Component*> list);
    bool VisitComponents(bool includeInactive, const std::function<bool(Component*)>& visit) const;
    std::vector<std::unique_ptr<GameObject>>& SiblingList(GameObject* go);

    World* world_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> ticks_[3];
    int iterating_[3] = {0, 0, 0};
    bool dirty_[3] = {false, false, false};
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<GameObject*> tearingDown_;           // objects DestroyObjectNow is working on
    std::vector<Ref<GameObject>> afterTeardown_;     // ancestors asked for meanwhile
    std::vector<std::vector<Component*>> teardownLists_;  // spare lists for TearDown
    // FindSingleton's memo, direct-mapped on the type_info's address: the map entry of a type
    // seen before. Map entries never move; UnregisterSingleton, the only place that drops one,
    // empties the memo.
    struct SingletonMemo {
        const std::type_info* type = nullptr;
        const Ref<Component>* ref = nullptr;
    };
    static constexpr std::size_t kSingletonMemoSize = 32;
    mutable SingletonMemo singletonMemo_[kSingletonMemoSize];
    std::unordered_map<std::type_index, Ref<Component>> singletons_;
    // Discarded trees already destroyed, whose memory ReleaseDiscarded frees.
    std::vector<std::unique_ptr<GameObject>> heldDiscarded_;
    bool clearing_ = false;  // Clear frees everything at once
};

}  // namespace engine
