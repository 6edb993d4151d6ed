#include "game/track/RunnerFollowerBase.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerInput.h"

#include <algorithm>
#include <limits>

namespace game {
namespace {

constexpr float kSmallestFloat = std::numeric_limits<float>::denorm_min();

}  // namespace

RunnerFollowerBase::RunnerFollowerBase()
    : finalSpeed_(std::make_unique<ModifierValue>(baseMovementSpeed)) {
    SetUpdateEventMask(engine::kUseUpdate);
}

RunnerFollowerBase::~RunnerFollowerBase() = default;

RoadBase* RunnerFollowerBase::ActiveRoad() const {
    return activeRoad_.Get();
}

engine::Transform* RunnerFollowerBase::RoadPivotTransform() const {
    return roadPivot_.Get();
}

RoadManager* RunnerFollowerBase::GetRoadManager() const {
    return _roadManager.Get();
}

void RunnerFollowerBase::SetCurrentMoveInput(const glm::vec2& input) {
    const float squared = input.x * input.x + input.y * input.y;
    _currentMoveInput = squared <= kSmallestFloat ? glm::vec2(0.0f) : input;
}

bool RunnerFollowerBase::IsMoving() const {
    const float dt = engine::Time::DeltaTime();
    return isActive_ && (currentVelocity_.x > dt || currentVelocity_.z > dt);
}

void RunnerFollowerBase::Initialize(RoadManager* roadManager) {
    _roadManager = roadManager;
    _lockX = false;
    if (engine::Transform* old = roadPivot_.Get()) engine::DestroyImmediate(old->gameObject());
    engine::GameObject* pivot = gameObject()->scene()->CreateGameObject("RoadPivot", transform());
    pivot->transform()->SetLocalPosition(glm::vec3(0.0f));
    pivot->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    pivot->transform()->SetLocalScale(glm::vec3(1.0f));
    roadPivot_ = pivot->transform();
    pivotPosition_ = pivot->transform()->position();
    pivotRotation_ = pivot->transform()->rotation();
    finalSpeed_ = std::make_unique<ModifierValue>(baseMovementSpeed);
    isInitialized_ = true;
    OnInitialize();
}

void RunnerFollowerBase::TeleportToPosition(float distance, float offset) {
    currentVelocity_ = glm::vec3(0.0f);
    RoadManager* roads = _roadManager.Get();
    const RoadBase::RoadPoint p =
        roads ? roads->GetRoadPoint(distance, offset) : RoadBase::RoadPoint();
    activeRoad_ = p.Road;
    activeRoadDistance_ = distance;
    activeRoadOffset_ = offset;
    OnTeleportToPosition(p.Position, p.Rotation);
    pivotPosition_ = transform()->position();
    pivotRotation_ = transform()->rotation();
    if (engine::Transform* pivot = roadPivot_.Get())
        pivot->SetPositionAndRotation(pivotPosition_, pivotRotation_);
}

void RunnerFollowerBase::SetActiveState(bool isActive) {
    if (isActive_ == isActive) return;
    isActive_ = isActive;
    OnActiveStateChanged(isActive);
}

void RunnerFollowerBase::SetActiveRoadParams(RoadBase* road, float distance, float offset) {
    activeRoad_ = road;
    activeRoadDistance_ = distance;
    activeRoadOffset_ = offset;
}

void RunnerFollowerBase::SetMoveInputSource(RunnerFollowerInput* source) {
    moveInputSource_ = source;
}

void RunnerFollowerBase::Update() {
    if (!isInitialized_) return;
    if (RunnerFollowerInput* source = moveInputSource_.Get();
        source && source->isActiveAndEnabled())
        source->SampleThisFrame();
    finalSpeed_->Update();
    MovementStep(engine::Time::DeltaTime());
    // The step's events may have ended the level and taken this runner out of play.
    if (!isActiveAndEnabled()) return;
    PostMovementUpdate();
    // The pivot is a child of the moved object: placed before the move, it would be carried
    // along by this frame's motion, off the centre line. So it takes its pose after the move.
    if (engine::Transform* pivot = roadPivot_.Get())
        pivot->SetPositionAndRotation(pivotPosition_, pivotRotation_);
}

void RunnerFollowerBase::MovementStep(float deltaTime) {
    RoadManager* roads = _roadManager.Get();
    if (!roads) {
        pivotPosition_ = transform()->position();
        pivotRotation_ = transform()->rotation();
        return;
    }

    const float finalSpeed = finalSpeed_->FinalValue();
    float speed = finalSpeed;
    if (!isActive_)
        speed = currentMoveDirection_ == MoveDirection::Forward ? 0.0f : -0.5f * finalSpeed;
    activeRoadDistance_ += speed * deltaTime;

    const RoadBase::RoadPoint p = roads->GetRoadPoint(activeRoadDistance_, activeRoadOffset_);

    // A road of (almost) no width is a line: sideways input has nowhere to go, and dividing by
    // the width would blow the offset up. The object then stays on the centre line.
    float offset = 0.0f;
    if (p.RoadWidth > GenericSplineRoad::kMinRoadWidth) {
        const float input = _lockX ? 0.0f : _currentMoveInput.x;
        const float o = activeRoadOffset_ + input * (lateralSpeed / p.RoadWidth);
        const float margin = controllerWidth / p.RoadWidth;
        const float lo = p.RoadMinOffset + margin;
        const float hi = p.RoadMaxOffset - margin;
        // An object as wide as the road or wider has no room at all: hold it on the centre line.
        offset = lo <= hi ? std::clamp(o, lo, hi) : 0.5f * (p.RoadMinOffset + p.RoadMaxOffset);
    }
    // The point was sampled at the offset held before this frame's input; the runner heads
    // for the new offset at once, so a drag moves it in the frame it is made.
    const glm::vec3 centre = p.GetMidPosition(activeRoadOffset_);
    activeRoadOffset_ = offset;
    const glm::vec3 onRoad = centre + p.Right * (p.RoadWidth * 0.5f * activeRoadOffset_);

    pivotPosition_ = centre;
    pivotRotation_ = p.Rotation;

    const glm::vec3 current = transform()->position();
    const float t = std::clamp(moveTweenSpeed * deltaTime, 0.0f, 1.0f);
    const glm::vec3 target = current + (onRoad - current) * t;
    const glm::vec3 step = target - current;
    const float stepSquared = step.x * step.x + step.y * step.y + step.z * step.z;
    currentVelocity_ = stepSquared > 2.0f * kSmallestFloat ? step / deltaTime : glm::vec3(0.0f);

    const float velocitySquared = currentVelocity_.x * currentVelocity_.x +
                                  currentVelocity_.y * currentVelocity_.y +
                                  currentVelocity_.z * currentVelocity_.z;
    if (velocitySquared >= kSmallestFloat) OnMoving();

    RoadBase* newRoad = p.Road.Get();
    if (newRoad != activeRoad_.Get()) {
        RoadBase* old = activeRoad_.Get();
        activeRoad_ = newRoad;
        OnActiveRoadChanged(old, newRoad);
    }

    if (isActive_ && activeRoadDistance_ >= roads->TotalRoadLength()) OnAllRoadFinished();
}

void RunnerFollowerBase::OnDestroy() {
    OnMoving.Clear();
    OnActiveRoadChanged.Clear();
    OnAllRoadFinished.Clear();
    OnActiveStateChanged.Clear();
}

}  // namespace game
