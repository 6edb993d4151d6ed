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

/// Behaviour attached to one GameObject. Lifecycle, in order: Awake (when added to an active
/// object, or when its object first becomes active), OnEnable, Start (before its first update),
/// FixedUpdate / Update / LateUpdate each frame, OnDisable, OnDestroy. A component that does not
/// override an update callback costs nothing per frame for it.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    /// Owning object; never null while the component is alive.
    GameObject* gameObject() const { return gameObject_; }
    /// Transform of the owning object.
    Transform* transform() const;
    /// The enabled flag set by code (an enabled component on an inactive object does not run).
    bool enabled() const { return enabled_; }
    /// Enables or disables the component, calling OnEnable / OnDisable as the state changes.
    void SetEnabled(bool value);
    /// True when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Component of type T on the same object, or nullptr.
    template <typename T>
    T* GetComponent() const;

    /// Called once when the component first becomes part of an active object.
    virtual void Awake() {}
    /// Called whenever the component becomes active and enabled.
    virtual void OnEnable() {}
    /// Called once before the first Update after the component is enabled.
    virtual void Start() {}
    /// Called every fixed step (fixedDeltaTime seconds of scaled time).
    virtual void FixedUpdate() { noTick_ |= kFixedBit; }
    /// Called once per frame.
    virtual void Update() { noTick_ |= kUpdateBit; }
    /// Called once per frame after Update, tweens and timers.
    virtual void LateUpdate() { noTick_ |= kLateBit; }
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

    static constexpr std::uint8_t kFixedBit = 1, kUpdateBit = 2, kLateBit = 4;

    void DoAwake();
    void DoEnable();
    void DoDisable();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool destroying_ = false;
    std::uint8_t noTick_ = 0;
    int tickSlot_[3] = {-1, -1, -1};
    bool pendingStart_ = false;
};

}  // namespace engine
