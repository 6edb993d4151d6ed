#pragma once
// A named node of the scene: one Transform plus owned components.

#include "engine/core/Object.h"
#include "engine/scene/CastCache.h"
#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Transform;
class Scene;

/// A scene node. Owns its components and (through its Transform) its children.
class GameObject final : public Object {
public:
    /// Use Scene::CreateGameObject (or engine::CreateGameObject) to make one.
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    /// Object name.
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    /// The transform (always present).
    Transform* transform() const { return transform_; }
    /// Scene this object belongs to.
    Scene* scene() const { return scene_; }

    /// Own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own active flag, running OnEnable / OnDisable down the hierarchy.
    void SetActive(bool value);

    /// Layer index 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer);
    /// Sets the layer of this object and all descendants.
    void SetLayerRecursively(int layer);
    /// Tag text ("Untagged" by default).
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    /// True when the tag equals t.
    bool CompareTag(const std::string& t) const { return tag_ == t; }

    /// Adds a component constructed from args; Awake and OnEnable run now if the object is active.
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    /// First component of type T (or derived), or nullptr.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = CastCache::Cast<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    /// Every component of type T on this object.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = CastCache::Cast<T>(c.get()); t && !c->destroying_) out.push_back(t);
    }
    /// T on this object, else on the nearest ancestor, else nullptr.
    template <typename T>
    T* GetComponentInParent() const;
    /// T on this object or any descendant (depth first); inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Every T on this object and its descendants, depth first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(includeInactive, [&](Component* c) {
            if (auto* t = CastCache::Cast<T>(c)) out.push_back(t);
            return false;
        });
        return out;
    }
    /// Same, into out (cleared first), so a caller that asks often can reuse its storage.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(includeInactive, [&](Component* c) {
            if (auto* t = CastCache::Cast<T>(c)) out.push_back(t);
            return false;
        });
    }
    /// All components, in the order they were added (the transform first).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// True while DestroyImmediate is tearing this object down.
    bool isBeingDestroyed() const { return destroying_; }
    /// True once Scene::DeactivateAndDestroy took this object (or an ancestor) out of play: it
    /// is inactive for good, answers no scene query, and is freed at the end of the frame.
    bool isDiscarded() const { return discarded_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    /// Visits components depth first; stops when the visitor returns true.
    bool CollectInChildren(bool includeInactive, const std::function<bool(Component*)>& visit) const;
    /// Same, with discarded descendants visited too (the teardown of a discarded tree).
    bool CollectInChildren(bool includeInactive, bool includeDiscarded,
                           const std::function<bool(Component*)>& visit) const;
    /// Marks this object and its subtree as discarded.
    void MarkDiscarded();
    // Marks the object, its components and its whole subtree destroyed (references read null)
    // while their memory is still held.
    void MarkTreeDestroyed();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool discarded_ = false;
};

/// True when object is a discarded GameObject or a component of one (see isDiscarded).
bool IsDiscarded(const Object* object);

template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine

#include "engine/scene/Transform.h"

namespace engine {

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    CollectInChildren(includeInactive, [&](Component* c) {
        found = CastCache::Cast<T>(c);
        return found != nullptr;
    });
    return found;
}

}  // namespace engine
