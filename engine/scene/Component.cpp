/*
 * Moves a component through its lifecycle callbacks and tells the scene when to queue its Start or
 * list it for per-frame calls. enableCalled_ records an OnEnable that has no matching disable yet,
 * which keeps the two callbacks paired however often a state is requested.
 */
#include "engine/scene/Component.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // On an inactive object only the flag changes; it is read again when the object becomes
    // active.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroying_) return;
    if (value) {
        DoEnable();
    } else {
        DoDisable();
    }
}

void Component::SetUpdateEventMask(unsigned mask) {
    const auto bits =
        static_cast<std::uint8_t>(mask & (kUseFixedUpdate | kUseUpdate | kUseLateUpdate));
    if (bits == updateEventMask_) return;
    updateEventMask_ = bits;
    // Listed only while running (enabled and started); otherwise Start or OnEnable lists it.
    if (!gameObject_ || !started_ || !enableCalled_ || destroying_) return;
    Scene* scene = gameObject_->scene();
    scene->UnregisterTicks(this, static_cast<std::uint8_t>(~bits));
    scene->RegisterTicks(this);
}

void Component::DoAwake() {
    if (awoken_) return;
    // Set before the callback, so a nested activation cannot run Awake twice.
    awoken_ = true;
    Awake();
}

void Component::DoEnable() {
    if (enableCalled_ || destroying_) return;
    enableCalled_ = true;
    OnEnable();
    // OnEnable may have disabled or destroyed us again.
    if (!enableCalled_ || destroying_) return;
    Scene* scene = gameObject_->scene();
    if (!started_) {
        scene->QueueStart(this);
    } else {
        scene->RegisterTicks(this);
    }
}

void Component::DoDisable() {
    if (!enableCalled_) return;
    // Cleared before OnDisable, so a nested disable returns early instead of calling it again.
    enableCalled_ = false;
    gameObject_->scene()->UnregisterTicks(this);
    OnDisable();
}

}  // namespace engine
