#pragma once
// Base for managers that exist once per scene. Instance() returns the registered one; if none
// is registered it looks for one in the scene, and failing that creates an object named after
// the type with the component on it. A second copy destroys its own object when it awakes.

#include "engine/core/World.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <string>
#include <typeindex>

namespace engine {

/// Readable name of a type without namespaces ("game::GameManager" -> "GameManager").
std::string ShortTypeName(const std::type_info& type);

/// CRTP singleton component. Derived classes put their own start-up in SingletonAwake.
template <typename T>
class Singleton : public Component {
public:
    /// The scene's instance, found or created on first access; nullptr without a world.
    static T* Instance() {
        World* w = World::Current();
        if (!w) return nullptr;
        Scene& scene = w->scene();
        if (auto* c = scene.FindSingleton(typeid(T))) return static_cast<T*>(c);
        if (T* found = scene.FindObjectOfType<T>(true)) {
            scene.RegisterSingleton(typeid(T), found);
            return found;
        }
        GameObject* go = scene.CreateGameObject(ShortTypeName(typeid(T)));
        return go->AddComponent<T>();
    }
    /// The registered instance without creating one, or nullptr.
    static T* InstanceIfExists() {
        World* w = World::Current();
        if (!w) return nullptr;
        return static_cast<T*>(w->scene().FindSingleton(typeid(T)));
    }

    void Awake() final {
        Scene* scene = gameObject()->scene();
        if (!scene->RegisterSingleton(typeid(T), this)) {
            isDuplicate_ = true;
            SetEnabled(false);  // the copy never runs
            scene->Destroy(gameObject());
            return;
        }
        SingletonAwake();
    }

protected:
    /// Awake of the one real instance.
    virtual void SingletonAwake() {}
    /// True for a copy that found another instance registered and is destroying itself.
    bool isDuplicate() const { return isDuplicate_; }

private:
    bool isDuplicate_ = false;
};

}  // namespace engine
