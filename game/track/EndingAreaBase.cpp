/*
 * Answers road queries for a straight segment and runs the start and finish of its ending
 * animation. Every query derives from the two marker positions, read afresh each time, so moving a
 * marker takes effect at once. StartEndingAnimation stores the callback and hands over to the
 * subclass, which must call EndingAnimationFinished to complete the sequence.
 */
#include "game/track/EndingAreaBase.h"

#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace game {

glm::vec3 EndingAreaBase::StartPosition() const {
    const engine::Transform* t = movementStartPoint.Get();
    return t ? t->position() : transform()->position();
}

glm::vec3 EndingAreaBase::FinishPosition() const {
    const engine::Transform* t = movementFinishPoint.Get();
    // A missing finish marker collapses the area to a point. A missing start marker does not: the
    // segment then runs from the object's own position.
    return t ? t->position() : StartPosition();
}

float EndingAreaBase::TotalDistance() const {
    return glm::distance(StartPosition(), FinishPosition());
}

glm::vec3 EndingAreaBase::RoadDirection() const {
    const glm::vec3 d = FinishPosition() - StartPosition();
    const float length = glm::length(d);
    // Dividing by a near-zero length would give NaN or a meaningless direction.
    return length < kCoincidentMarkerDistance ? glm::vec3(0.0f) : d / length;
}

float EndingAreaBase::PercentAt(float distance) const {
    const float total = TotalDistance();
    // Coincident markers make the area a point: every distance lies at its start instead of
    // dividing by a zero length.
    if (total < kCoincidentMarkerDistance) return 0.0f;
    return std::clamp(distance / total, 0.0f, 1.0f);
}

RoadBase::RoadPoint EndingAreaBase::GetEntryPoint() const {
    return RoadPoint(this, 0.0f, 0.0, StartPosition(), RoadDirection(), roadWidth);
}

RoadBase::RoadPoint EndingAreaBase::GetPoint(float distance, float) const {
    const float t = PercentAt(distance);
    const glm::vec3 start = StartPosition();
    const glm::vec3 position = start + (FinishPosition() - start) * t;
    // The point keeps the distance as given, while t is clamped: on a 10-unit area, distance 15
    // reports 15 but sits at the finish.
    return RoadPoint(this, distance, t, position, RoadDirection(), roadWidth);
}

void EndingAreaBase::StartEndingAnimation(std::function<void()> onFinish) {
    // Flag and callback are set before the hook, since a subclass may finish the animation inside
    // it.
    isEndingAnimationActive_ = true;
    _endingAnimationFinishCallback = std::move(onFinish);
    OnEndingAnimationStarted();
}

void EndingAreaBase::EndingAnimationFinished() {
    // Taken out first: the callback may start a new ending or destroy the level.
    std::function<void()> callback = std::move(_endingAnimationFinishCallback);
    _endingAnimationFinishCallback = nullptr;
    if (callback) callback();
    OnEndingAnimationFinished();
    isEndingAnimationActive_ = false;
}

void EndingAreaBase::OnDestroy() {
    // A callback still pending here is dropped without being run.
    _endingAnimationFinishCallback = nullptr;
    OnEndingAnimationFinished.Clear();
    RoadBase::OnDestroy();
}

}  // namespace game
