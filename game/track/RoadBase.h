#pragma once
// One piece of a level's track. A track position is a distance along the piece plus a lateral
// offset in -1..1 across its width; a piece turns that into a world point with its frame.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <optional>

namespace game {

/// Abstract road piece: a spline road, the pre-ending road, the Plinko road or an ending area.
class RoadBase : public engine::Component {
public:
    /// A sampled track point. A default point (no road) stands for "no point".
    struct RoadPoint {
        /// The piece this point lies on (null for the default point).
        engine::Ref<RoadBase> Road;
        /// Distance along that piece (not along the chain), world units.
        float SplineDistance = 0.0f;
        /// Position along the piece, 0..1.
        double SplinePercent = 0.0;
        /// World position with the lateral offset applied.
        glm::vec3 Position{0.0f};
        /// Direction of travel (unit length, or zero for a degenerate piece).
        glm::vec3 Forward{0.0f};
        /// cross(world up, Forward).
        glm::vec3 Right{0.0f};
        /// Look rotation along Forward with world up (identity when Forward is zero or vertical).
        glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
        /// Full width of the road at this point, world units.
        float RoadWidth = 0.0f;
        /// Lowest lateral offset (-1 on every piece kind).
        float RoadMinOffset = 0.0f;
        /// Highest lateral offset (1 on every piece kind).
        float RoadMaxOffset = 0.0f;

        /// The default point: all zero, no road.
        RoadPoint() = default;
        /// A point on road; Right and Rotation follow from forward.
        RoadPoint(const RoadBase* road, float splineDistance, double splinePercent,
                  const glm::vec3& position, const glm::vec3& forward, float roadWidth,
                  float roadMinOffset = -1.0f, float roadMaxOffset = 1.0f);

        /// True when the point lies on a live road.
        bool HasRoad() const { return static_cast<bool>(Road); }
        /// Position - Right x RoadWidth / 2.
        glm::vec3 GetLeftEdgePosition() const;
        /// Position + Right x RoadWidth / 2.
        glm::vec3 GetRightEdgePosition() const;
        /// Position - Right x (RoadWidth / 2 x xAxis): a positive xAxis moves toward the left edge.
        glm::vec3 GetMidPosition(float xAxis) const;
    };

    /// Look rotation whose +Z is forward and whose up leans toward world up (identity when
    /// forward is zero or parallel to up).
    static glm::quat LookRotation(const glm::vec3& forward);

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// The following piece of the chain, or null for the last.
    RoadBase* GetNextRoad() const { return nextRoad_.Get(); }
    /// Sets the following piece.
    void SetNextRoad(RoadBase* road) { nextRoad_ = road; }

    /// Raised after the piece rebuilt its shape (its length may have changed).
    engine::Event<> OnRoadRebuilt;
    /// The chain's answer to "what chain distance is this point at"; installed by the road manager.
    std::function<float(const RoadPoint&)> OnNetRoadDistanceRequested;

    /// Runs OnInitialize, then marks the piece initialised.
    void Initialize();
    /// Runs OnRoadRebuild, then raises OnRoadRebuilt.
    void RoadRebuild();
    /// Chain distance of a point on this piece, or nothing when the piece is not in a chain.
    std::optional<float> NetRoadDistanceRequest(const RoadPoint& point) const;

    /// Clears OnRoadRebuilt and the distance query.
    void OnDestroy() override;
    /// Piece set-up at level initialisation.
    virtual void OnInitialize() {}
    /// Called after the chain placed this piece at its pose.
    virtual void OnRunnerLevelCreate() {}
    /// The point at distance 0, offset 0.
    virtual RoadPoint GetEntryPoint() const = 0;
    /// The point at the end, offset 0 (the default point when nothing can follow the piece).
    virtual RoadPoint GetExitPoint() const = 0;
    /// The point at a distance along the piece (world units) and a lateral offset (-1..1).
    virtual RoadPoint GetPoint(float distance, float offset) const = 0;
    /// The point of the piece nearest to a world position, offset 0.
    virtual RoadPoint GetClosestPoint(const glm::vec3& position) const = 0;
    /// Length of the piece at a lateral offset, world units.
    virtual float GetLength(float offset) const = 0;
    /// Recomputes what depends on the shape.
    virtual void OnRoadRebuild() {}

private:
    engine::Ref<RoadBase> nextRoad_;
    bool isInitialized_ = false;
};

}  // namespace game
