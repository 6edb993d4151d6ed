#include "game/track/RoadBase.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace game {
namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

}  // namespace

RoadBase::RoadPoint::RoadPoint(const RoadBase* road, float splineDistance, double splinePercent,
                               const glm::vec3& position, const glm::vec3& forward, float roadWidth,
                               float roadMinOffset, float roadMaxOffset)
    : Road(const_cast<RoadBase*>(road)),  // a point names its road; it never changes it through it
      SplineDistance(splineDistance),
      SplinePercent(splinePercent),
      Position(position),
      Forward(forward),
      Right(glm::cross(kWorldUp, forward)),
      Rotation(LookRotation(forward)),
      RoadWidth(roadWidth),
      RoadMinOffset(roadMinOffset),
      RoadMaxOffset(roadMaxOffset) {}

glm::vec3 RoadBase::RoadPoint::GetLeftEdgePosition() const {
    return Position - Right * (RoadWidth * 0.5f);
}

glm::vec3 RoadBase::RoadPoint::GetRightEdgePosition() const {
    return Position + Right * (RoadWidth * 0.5f);
}

glm::vec3 RoadBase::RoadPoint::GetMidPosition(float xAxis) const {
    return Position - Right * (RoadWidth * 0.5f * xAxis);
}

glm::quat RoadBase::LookRotation(const glm::vec3& forward) {
    const float length = glm::length(forward);
    if (!(length > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / length;
    glm::vec3 right = glm::cross(kWorldUp, f);
    const float rightLength = glm::length(right);
    // Straight up or down has no heading; the identity is as good as any and never NaN.
    if (!(rightLength > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    right /= rightLength;
    const glm::vec3 up = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, up, f)));
}

void RoadBase::Initialize() {
    OnInitialize();
    isInitialized_ = true;
}

void RoadBase::RoadRebuild() {
    OnRoadRebuild();
    OnRoadRebuilt();
}

std::optional<float> RoadBase::NetRoadDistanceRequest(const RoadPoint& point) const {
    if (!OnNetRoadDistanceRequested) return std::nullopt;
    return OnNetRoadDistanceRequested(point);
}

void RoadBase::OnDestroy() {
    OnRoadRebuilt.Clear();
    OnNetRoadDistanceRequested = nullptr;
}

}  // namespace game
