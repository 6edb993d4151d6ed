#include "game/track/RoadBase.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace game {
namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

glm::quat ComputeLookRotation(const glm::vec3& forward) {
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
    // Road points are built many times a frame from a handful of directions (the runner's
    // place and the gates and obstacles ahead of it, each looked at by several components),
    // and the rotation depends on the direction alone: the last few answers are kept, keyed
    // by the direction's exact bits.
    struct Recent {
        glm::vec3 forward;
        glm::quat rotation;
    };
    constexpr int kRecent = 4;
    thread_local std::array<Recent, kRecent> recent;
    thread_local int count = 0;
    thread_local int next = 0;
    for (int i = 0; i < count; ++i)
        if (std::memcmp(&recent[i].forward, &forward, sizeof(glm::vec3)) == 0)
            return recent[i].rotation;
    const glm::quat rotation = ComputeLookRotation(forward);
    recent[next] = {forward, rotation};
    next = (next + 1) % kRecent;
    count = std::min(count + 1, kRecent);
    return rotation;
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
