#pragma once
// Base of all behaviour attached to a GameObject, with the engine's lifecycle callbacks.

#include "engine/core/Object.h"

#include <cstdint>

namespace engine {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

/// Bits of Component::SetUpdateEventMask: the per-frame callbacks a component asks for.
enum UpdateEvent : std::uint8_t {
    kUseNoUpdate = 0,
    kUseFixedUpdate = 1,
    kUseUpdate = 2,
    kUseLateUpdate = 4,
};

/// Behaviour attached to one GameObject. Lifecycle, in order: Awake (when added to an active
/// object, or when its object first becomes active), OnEnable, Start (before its first update),
/// FixedUpdate / Update / LateUpdate each frame, OnDisable, OnDestroy. The per-frame callbacks run
/// only for the bits a component sets with SetUpdateEventMask (none by default), so a component
/// that asks for none costs nothing per frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    /// Owning object; never null while the component is alive.
    GameObject* gameObject() const { return gameObject_; }
    /// Transform of the owning object (kept here: it is asked for on every frame).
    Transform* transform() const { return transform_; }
    /// The enabled flag set by code (an enabled component on an inactive object does not run).
    bool enabled() const { return enabled_; }
    /// Enables or disables the component, calling OnEnable / OnDisable as the state changes.
    void SetEnabled(bool value);
    /// True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const {
        return enabled_ && objectActive_ && *objectActive_ && !destroying_;
    }

    /// Chooses which of FixedUpdate / Update / LateUpdate run (UpdateEvent bits); usually set once
    /// in the constructor. A change takes effect from the next callback of each kind.
    void SetUpdateEventMask(unsigned mask);
    /// The UpdateEvent bits this component asked for.
    unsigned updateEventMask() const { return updateEventMask_; }

    /// Component of type T on the same object, or nullptr.
    template <typename T>
    T* GetComponent() const;

    /// Called once when the component first becomes part of an active object.
    virtual void Awake() {}
    /// Called whenever the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Called once before the first Update after the component is enabled.
    virtual void Start() {}
    /// Called every fixed step (fixedDeltaTime seconds of scaled time) with kUseFixedUpdate set.
    virtual void FixedUpdate() {}
    /// Called once per frame with kUseUpdate set.
    virtual void Update() {}
    /// Called once per frame after Update, tweens and timers, with kUseLateUpdate set.
    virtual void LateUpdate() {}
    /// Called whenever the component stops being active and enabled.
    virtual void OnDisable() {}
    /// Called once, just before the component is destroyed.
    virtual void OnDestroy() {}
    /// A trigger collider on this or the other object started overlapping.
    virtual void OnTriggerEnter(Collider* other) {}
    /// A trigger overlap ended.
    virtual void OnTriggerExit(Collider* other) {}
    /// A solid contact started.
    virtual void OnCollisionEnter(const Collision& collision) {}

private:
    friend class GameObject;
    friend class Scene;

    void DoAwake();
    void DoEnable();
    void DoDisable();

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // its object's transform, set with gameObject_
    const bool* objectActive_ = nullptr;  // its object's active-in-hierarchy flag, likewise
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool destroying_ = false;
    std::uint8_t updateEventMask_ = kUseNoUpdate;
    int tickSlot_[3] = {-1, -1, -1};
    bool pendingStart_ = false;
};

}  // namespace engine
