#pragma once
// Moves an object along a level's road chain: forward from a speed with modifiers, sideways
// from a lateral offset that the drag input changes. The object eases toward the road point of
// its distance and offset; a child "RoadPivot" stays on the road's centre line for the camera.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/economy/ModifierValue.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace engine {
class Transform;
}

namespace game {

class RoadBase;
class RoadManager;
class RunnerFollowerInput;

/// Road follower; the variants differ only in how the velocity is applied.
class RunnerFollowerBase : public engine::Component {
public:
    /// Direction of travel while inactive.
    enum class MoveDirection { Forward = 1, Backward = -1 };

    /// Width of the moved object, world units; keeps it inside the road edges.
    float controllerWidth = 1.0f;
    /// Length of the moved object, world units.
    float controllerLength = 1.0f;
    /// Initial base value of FinalSpeed, world units per second.
    float baseMovementSpeed = 10.0f;
    /// Turning speed the owner uses, degrees per second.
    float baseAngularSpeed = 20.0f;
    /// Offset change per unit of drag input, scaled by the road width (world units).
    float lateralSpeed = 25.0f;
    /// Easing rate toward the road position, per second.
    float moveTweenSpeed = 1.0f;

    RunnerFollowerBase();
    ~RunnerFollowerBase() override;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// An inactive follower does not advance (but slides back while moving Backward).
    bool IsActive() const { return isActive_; }
    /// Forward speed with modifiers, world units per second (replaced by Initialize).
    ModifierValue& FinalSpeed() { return *finalSpeed_; }
    const ModifierValue& FinalSpeed() const { return *finalSpeed_; }
    /// Direction of travel while inactive.
    MoveDirection CurrentMoveDirection() const { return currentMoveDirection_; }
    /// 1 for Forward, -1 for Backward.
    int CurrentMoveDirectionAsInt() const { return static_cast<int>(currentMoveDirection_); }
    /// The piece under the follower, or null.
    RoadBase* ActiveRoad() const;
    /// Chain distance, world units.
    float ActiveRoadDistance() const { return activeRoadDistance_; }
    /// Lateral offset, -1..1.
    float ActiveRoadOffset() const { return activeRoadOffset_; }
    /// Velocity applied this frame, world units per second.
    const glm::vec3& CurrentVelocity() const { return currentVelocity_; }
    /// The child on the road's centre line (null before Initialize).
    engine::Transform* RoadPivotTransform() const;
    /// Drag input of this frame (x moves sideways).
    const glm::vec2& CurrentMoveInput() const { return _currentMoveInput; }
    /// Stores the input, or zero when its squared length is at most the smallest positive float.
    void SetCurrentMoveInput(const glm::vec2& input);
    /// The drag input that feeds this follower: it is sampled at the start of each movement
    /// step, so the runner moves on this frame's drag whichever of the two updates first.
    void SetMoveInputSource(RunnerFollowerInput* source);
    /// Active and moving faster than a delta time's worth along x or z this frame.
    bool IsMoving() const;
    /// True once LockX was called.
    bool IsXLocked() const { return _lockX; }

    /// Raised on frames in which the follower moves.
    engine::Event<> OnMoving;
    /// Raised when the follower crosses into another piece (previous, current).
    engine::Event<RoadBase*, RoadBase*> OnActiveRoadChanged;
    /// Raised every active frame at or beyond the end of the chain.
    engine::Event<> OnAllRoadFinished;
    /// Raised when the active flag changes.
    engine::Event<bool> OnActiveStateChanged;

    /// Takes the chain, makes the road pivot and a fresh FinalSpeed, and marks the follower
    /// initialised.
    void Initialize(RoadManager* roadManager);
    /// Puts the object at a chain distance and offset at once (no road-change event).
    void TeleportToPosition(float distance, float offset = 0.0f);
    /// Sets the active flag, raising OnActiveStateChanged when it changes.
    void SetActiveState(bool isActive);
    /// Sets the direction of travel used while inactive.
    void SetMoveDirection(MoveDirection direction) { currentMoveDirection_ = direction; }
    /// Sets road, distance and offset without any event.
    void SetActiveRoadParams(RoadBase* road, float distance, float offset);
    /// Stops the drag input from moving the follower sideways from now on (the offset is
    /// still held inside a narrowing road).
    void LockX() { _lockX = true; }

    /// Per frame once initialised: FinalSpeed's timed modifiers, the movement step, then
    /// PostMovementUpdate.
    void Update() override;
    /// Drops the subscribers of the four events.
    void OnDestroy() override;

protected:
    /// Variant set-up at the end of Initialize.
    virtual void OnInitialize() {}
    /// Puts the object at a world pose at once.
    virtual void OnTeleportToPosition(const glm::vec3& position, const glm::quat& rotation) = 0;
    /// Applies CurrentVelocity for this frame.
    virtual void PostMovementUpdate() = 0;
    /// The velocity, for variants that change it (gravity).
    glm::vec3& MutableVelocity() { return currentVelocity_; }
    /// The chain (null before Initialize).
    RoadManager* GetRoadManager() const;

private:
    void MovementStep(float deltaTime);

    std::unique_ptr<ModifierValue> finalSpeed_;
    engine::Ref<RoadManager> _roadManager;
    engine::Ref<RunnerFollowerInput> moveInputSource_;
    engine::Ref<RoadBase> activeRoad_;
    engine::Ref<engine::Transform> roadPivot_;
    glm::vec3 currentVelocity_{0.0f};
    glm::vec3 pivotPosition_{0.0f};
    glm::quat pivotRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec2 _currentMoveInput{0.0f};
    MoveDirection currentMoveDirection_ = MoveDirection::Forward;
    float activeRoadDistance_ = 0.0f;
    float activeRoadOffset_ = 0.0f;
    bool isInitialized_ = false;
    bool isActive_ = false;
    bool _lockX = false;
};

}  // namespace game
