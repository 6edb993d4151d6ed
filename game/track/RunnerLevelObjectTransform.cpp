/*
 * Turns a chain distance and a lateral offset on the road into a world pose. Each setter stores
 * its value and calls UpdateTransform, which finds the road through the parent level, limits the
 * offset to what the object's width allows, and writes position and rotation. Writing the public
 * fields directly moves nothing until UpdateTransform runs.
 */
#include "game/track/RunnerLevelObjectTransform.h"

#include "engine/core/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/track/GenericSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"

#include <algorithm>

namespace game {

void RunnerLevelObjectTransform::SetRoadDistance(float value) {
    roadDistance = value;
    UpdateTransform();
}

void RunnerLevelObjectTransform::SetRoadOffset(float value) {
    roadOffset = value;
    UpdateTransform();
}

void RunnerLevelObjectTransform::SetObjectWidth(float value) {
    objectWidth = value;
    UpdateTransform();
}

void RunnerLevelObjectTransform::SetObjectLength(float value) {
    // The length takes no part in the placement, so this call only repeats it with the current
    // distance, offset and width.
    objectLength = value;
    UpdateTransform();
}

RunnerLevel* RunnerLevelObjectTransform::ParentRunnerLevel() const {
    return gameObject()->GetComponentInParent<RunnerLevel>();
}

float RunnerLevelObjectTransform::GetObjectWidthAsRoadOffset() const {
    RunnerLevel* level = ParentRunnerLevel();
    RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    if (!roads) return 0.0f;
    const float width = roads->GetRoadPoint(roadDistance, 0.0f).RoadWidth;
    // A road of no width holds every object on its centre line instead of dividing by zero.
    if (!(width > GenericSplineRoad::kMinRoadWidth)) return 2.0f;
    // The road spans 2 offset units from edge to edge, so an object 2 wide on a road 8 wide takes
    // 2 / 8 * 2 = 0.5.
    return objectWidth / width * 2.0f;
}

void RunnerLevelObjectTransform::GetSafeRoadOffset(float& min, float& max) const {
    const float h = GetObjectWidthAsRoadOffset() * 0.5f;
    min = h - 1.0f;
    max = 1.0f - h;
    // A width of 0.5 gives h = 0.25 and a range of -0.75..0.75. A width of 3 gives 0.5 and -0.5,
    // an inverted range that std::clamp must not receive, so both ends collapse to the centre
    // line.
    if (min > max) min = max = 0.0f;
}

void RunnerLevelObjectTransform::UpdateTransform() {
    RunnerLevel* level = ParentRunnerLevel();
    RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    if (!roads) return;
    float lo = 0.0f, hi = 0.0f;
    GetSafeRoadOffset(lo, hi);
    // The limited value replaces the stored one, so an offset cut back here does not return when
    // the road widens or the object shrinks.
    roadOffset = std::clamp(roadOffset, lo, hi);
    const RoadBase::RoadPoint p = roads->GetRoadPoint(roadDistance, roadOffset);
    transform()->SetPositionAndRotation(p.Position, p.Rotation);
}

void RunnerLevelObjectTransform::VisitLevelValues(engine::FieldVisitor& v) {
    v.Field("lookForward", lookForward);
    v.Field("objectWidth", objectWidth, engine::kNonNegative);
    v.Field("objectLength", objectLength, engine::kNonNegative);
}

}  // namespace game
