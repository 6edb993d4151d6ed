#pragma once
// The last piece of a track: a straight segment between two marker objects where the level's
// ending animation plays. Nothing can follow it.

#include "engine/core/Event.h"
#include "game/track/RoadBase.h"

#include <functional>

namespace engine {
class Transform;
}

namespace game {

/// Straight ending piece from movementStartPoint to movementFinishPoint.
class EndingAreaBase : public RoadBase {
public:
    /// Markers closer than this count as one point: the area then has length 0 and no direction.
    static constexpr float kCoincidentMarkerDistance = 0.00001f;

    /// Where the runner enters the area.
    engine::Ref<engine::Transform> movementStartPoint;
    /// Where the area ends.
    engine::Ref<engine::Transform> movementFinishPoint;
    /// Width of the area, world units.
    float roadWidth = 6.0f;

    /// True from StartEndingAnimation until the animation finished.
    bool IsEndingAnimationActive() const { return isEndingAnimationActive_; }
    /// Raised when the ending animation finished (after its callback ran).
    engine::Event<> OnEndingAnimationFinished;

    /// Distance between the markers, world units (0 when a marker is missing).
    float TotalDistance() const;
    /// Unit direction from start to finish, or zero when the markers coincide.
    glm::vec3 RoadDirection() const;

    /// Starts the ending animation; onFinish runs when it ends.
    void StartEndingAnimation(std::function<void()> onFinish);

    /// Point at the start marker, offset 0.
    RoadPoint GetEntryPoint() const override;
    /// The default point: nothing follows an ending area.
    RoadPoint GetExitPoint() const override { return {}; }
    /// Point a distance along the segment (clamped to it); the offset is ignored. Coincident
    /// markers give the start marker for every distance.
    RoadPoint GetPoint(float distance, float offset) const override;
    /// The entry point, whatever the position.
    RoadPoint GetClosestPoint(const glm::vec3&) const override { return GetEntryPoint(); }
    /// TotalDistance for any offset.
    float GetLength(float offset) const override { return TotalDistance(); }

    /// Drops the subscribers of OnEndingAnimationFinished and the pending callback.
    void OnDestroy() override;

protected:
    /// Plays the area's own animation; it calls EndingAnimationFinished when done.
    virtual void OnEndingAnimationStarted() = 0;
    /// Runs the stored callback, raises OnEndingAnimationFinished, clears the active flag.
    void EndingAnimationFinished();
    /// Fraction 0..1 of the segment at a distance (0 for an area of no length).
    float PercentAt(float distance) const;
    /// World positions of the markers (the object's position for a missing one).
    glm::vec3 StartPosition() const;
    glm::vec3 FinishPosition() const;

private:
    std::function<void()> _endingAnimationFinishCallback;
    bool isEndingAnimationActive_ = false;
};

}  // namespace game
