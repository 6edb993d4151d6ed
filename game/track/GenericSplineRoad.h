#pragma once
// A road piece along a spline: the spline's point sizes are the road width, and the spline-mesh
// component on the same object draws the surface.

#include "game/track/RoadBase.h"

#include <cstdint>

namespace engine {
class SplineComputer;
class SplineMesh;
struct SplineSample;
class Transform;
}  // namespace engine

namespace game {

/// Spline road piece. Its control points are laid out in the object's space, so placing the
/// object places the road.
class GenericSplineRoad : public RoadBase {
public:
    /// Narrowest width a sample may report before lateral maths treats the road as a line,
    /// world units (a zero-size control point gives width 0).
    static constexpr float kMinRoadWidth = 1e-4f;

    /// The road's spline; when empty, the SplineComputer on this object (looked up on first use).
    engine::Ref<engine::SplineComputer> roadSpline;
    /// When true the road keeps solid collision strips under its surface (children named
    /// "RoadCollision"), so character controllers can run on it.
    bool generateCollision = false;
    /// Depth of the collision strips below the surface, world units.
    float collisionThickness = 0.5f;
    /// Longest collision strip along the road, world units.
    float collisionSegmentLength = 4.0f;

    /// Refreshes the shape (RefreshMesh).
    void OnInitialize() override;
    /// Refreshes the shape after the chain placed the piece.
    void OnRunnerLevelCreate() override;
    /// Point at distance 0 (percent 0).
    RoadPoint GetEntryPoint() const override;
    /// Point at the full length (percent 1).
    RoadPoint GetExitPoint() const override;
    /// Point `distance` world units along the spline (clamped to its ends), shifted sideways by
    /// offset x half the width there. The returned SplineDistance is `distance` as given.
    RoadPoint GetPoint(float distance, float offset) const override;
    /// Projection of position onto the spline.
    RoadPoint GetClosestPoint(const glm::vec3& position) const override;
    /// Arc length of the spline, cached until its points change; the offset does not matter.
    float GetLength(float offset) const override;
    /// Recomputes the cached length.
    void OnRoadRebuild() override;

    /// Rebuilds the spline and its mesh now and refreshes the cached length.
    void RefreshMesh();
    /// The spline, or null (logged once) when the object has none.
    engine::SplineComputer* RoadSpline() const;

protected:
    /// The spline-mesh component on the spline's object, or null.
    engine::SplineMesh* RoadSplineMesh();
    /// Sample at a percent as a point of this road with the given distance.
    RoadPoint PointAtPercent(double percent, float distance, float offset) const;

private:
    RoadPoint PointOf(const engine::SplineSample& sample, double percent, float distance,
                      float offset) const;
    void CopyMeshToRenderer();
    void RebuildCollision();
    float ComputeLength() const;

    engine::Ref<engine::SplineMesh> _roadSplineMesh;
    mutable engine::Ref<engine::SplineComputer> ownSpline_;
    engine::Subscription meshRebuilt_;
    mutable float _roadDistance = 0.0f;
    mutable std::uint32_t lengthPointsVersion_ = 0;
    mutable bool lengthValid_ = false;
    mutable bool warnedNoSpline_ = false;
    engine::Ref<engine::Transform> collisionRoot_;
    std::uint32_t collisionPointsVersion_ = 0;
    bool collisionBuilt_ = false;
};

}  // namespace game
