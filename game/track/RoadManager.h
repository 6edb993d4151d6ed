#pragma once
// The ordered chain of road pieces of one level: placing them end to end, turning chain
// distances into road points, and finding the piece under a distance. The first manager a
// level initialises, so every other manager can query the road in its own set-up.

#include "engine/core/Event.h"
#include "game/track/RoadBase.h"
#include "game/track/RunnerLevelManagerBase.h"

#include <vector>

namespace game {

class PreEndingSplineRoad;
class EndingAreaBase;

/// The level's road chain. Its pieces are its object's direct children, in child order.
class RoadManager : public RunnerLevelManagerBase {
public:
    /// The chain position nearest to a world point.
    struct LevelSample {
        /// Chain distance, world units.
        float TotalDistance = 0.0f;
        /// The piece it lies on (null when the chain is empty).
        engine::Ref<RoadBase> Road;
        /// Distance along that piece, world units.
        float Distance = 0.0f;
        /// Lateral offset (always 0).
        float Offset = 0.0f;
        /// The point itself.
        RoadBase::RoadPoint RoadPoint;
    };

    /// The pieces in chain order.
    const std::vector<engine::Ref<RoadBase>>& Roads() const { return roads_; }
    /// The first pre-ending road of the chain, or null.
    PreEndingSplineRoad* PreEndingRoad() const { return preEndingRoad_.Get(); }
    /// The first ending area of the chain, or null.
    EndingAreaBase* EndingRoad() const { return endingRoad_.Get(); }

    /// The point at a chain distance (its absolute value) and lateral offset. A distance equal
    /// to a piece's length lies at the start of the next piece; beyond the end gives the end of
    /// the last piece. The default point when the chain is empty.
    RoadBase::RoadPoint GetRoadPoint(float distance, float offset = 0.0f) const;
    /// The piece under a chain distance (negative counts as 0) and the distance on it, without
    /// building a point; beyond the end gives the last piece at its full length. road is null
    /// for an empty chain.
    void GetRoadPoint(float distance, float offset, RoadBase*& road, float& roadDistance,
                      float& roadOffset) const;
    /// Chain distances where a piece begins and ends; both 0 for a piece not in the chain.
    void GetStartEndDistanceForRoad(const RoadBase* road, float& start, float& end) const;
    /// Sum of the pieces' lengths at offset 0, world units; cached, and refreshed whenever a
    /// piece rebuilds.
    float TotalRoadLength() const;
    /// The chain position nearest to a world point (the earlier piece wins a tie).
    LevelSample GetClosestLevelSample(const glm::vec3& point) const;

    /// Raised after a piece rebuilt and the chain was placed again (previous and new total
    /// length, world units).
    engine::Event<float, float> OnRoadRebuilt;

    /// Collects the pieces of this object's children (first pre-ending road and first ending
    /// area remembered).
    void GetRoadsFromTransform();
    /// Lays the pieces end to end from the world origin: each starts at the previous one's
    /// exit point with its rotation.
    void PositionRoads();

    /// Drops the subscribers of OnRoadRebuilt.
    void OnDestroy() override;

protected:
    /// Collects the pieces, hooks them to the chain and initialises them in order.
    void OnInitialize() override;
    /// Collects the pieces again and places them.
    void OnLevelRefresh(game::RunnerLevel* runnerLevel) override;

private:
    void Road_OnRoadRebuilt();
    float Road_OnNetRoadDistanceRequested(const RoadBase::RoadPoint& point) const;
    float SumLengths() const;

    std::vector<engine::Ref<RoadBase>> roads_;
    engine::Ref<PreEndingSplineRoad> preEndingRoad_;
    engine::Ref<EndingAreaBase> endingRoad_;
    float _previousTotalRoadLength = 0.0f;
    mutable float _totalRoadLength = 0.0f;
    engine::SubscriptionBag roadSubscriptions_;
};

}  // namespace game
