#pragma once
// Drag and drop of coin multipliers in the Plinko upgrade stage: pick one up with the pointer,
// drag it over the board, and drop it on a free holder or spawner, or on a multiplier of the
// same level to merge the two.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace engine {
class Camera;
}

namespace game {

class PlinkoCoinMultiplier;
class PlinkoCoinMultiplierSpawner;
class PlinkoMultiplierHolder;

/// Pointer input of the upgrade stage.
class PlinkoInputHandler final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    PlinkoInputHandler() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Length of the drop ray, world units.
    static constexpr float DropRayLength = 100.0f;

    /// The camera rays are cast from; the main camera when unset.
    engine::Ref<engine::Camera> camera;
    /// Its y is how far the dragged multiplier is pulled toward the camera, world units.
    glm::vec3 dragOffset{0.0f, 2.0f, 0.0f};

    /// Reach of the pick-up ray, world units (default 15).
    float MaxDistance() const { return _maxDistance; }
    /// Sets the reach of the pick-up ray (a board framed from further away needs more);
    /// values that are not positive are ignored.
    void SetMaxDistance(float distance) {
        if (distance > 0.0f) _maxDistance = distance;
    }
    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True while it takes input.
    bool IsActive() const { return isActive_; }
    /// The multiplier being dragged or moving to its place, or nullptr.
    PlinkoCoinMultiplier* HoldingMultiplier() const { return _holdingMultiplier.Get(); }
    /// True when a new pick-up is allowed.
    bool CanHoldObject() const { return _canHoldObject; }

    /// Takes the layer masks, active, ready for a pick-up.
    void Initialize();
    /// Stores the active flag.
    void SetActiveState(bool isActive) { isActive_ = isActive; }

    /// Picks up the multiplier under a screen point; true when one is now held.
    bool TryPickUp(const glm::vec2& screen);
    /// Drags the held multiplier under a screen point.
    void Drag(const glm::vec2& screen);
    /// Drops the held multiplier at a screen point: merge, place, or send back.
    void Release(const glm::vec2& screen);
    /// Merges held into other (same level, not the same multiplier); the target's slot stores
    /// its new level at once. False when they cannot merge.
    bool TryMerge(PlinkoCoinMultiplier* held, PlinkoCoinMultiplier* other);
    /// Places the multiplier in a holder.
    void TryPlace(PlinkoCoinMultiplier* held, PlinkoMultiplierHolder* holder);
    /// Places the multiplier in a spawner.
    void TryPlace(PlinkoCoinMultiplier* held, PlinkoCoinMultiplierSpawner* spawner);
    /// Sends the multiplier back to the slot it came from.
    void ResetMultiplierPosition(PlinkoCoinMultiplier* held);

    /// Raised when a multiplier was moved, merged or sent back.
    engine::Event<> OnMultiplierMoved;

    /// Pointer down, held and up, while initialised, active and not over the UI.
    void Update() override;
    /// Drops the OnMultiplierMoved subscribers.
    void OnDestroy() override;

private:
    engine::Camera* Camera() const;
    void MoveFinished();

    bool isInitialized_ = false;
    bool isActive_ = false;
    unsigned _hitLayerMask = 0;
    unsigned _defaultLayerMask = 0;
    float _maxDistance = 15.0f;
    bool _canHoldObject = true;
    bool _canDrag = false;
    engine::Ref<PlinkoCoinMultiplier> _holdingMultiplier;
    engine::RaycastHit _hitResults[1];
    std::array<engine::RaycastHit, 16> dropHits_{};
};

}  // namespace game
