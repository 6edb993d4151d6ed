#pragma once
// The spline component: control points that ride with their object, queried in world space.
//
// Points are stored in the object's local space, so moving, turning or scaling the object
// moves the whole curve (road pieces are laid end to end by moving their objects). Every
// query and every point accessor speaks world space unless told Space::Local. The world
// curve is rebuilt lazily: a change of points, settings or the transform marks it stale and
// the next query (or Rebuild) recomputes it, so a query never sees an outdated curve.
// Point sizes are world units and do not scale with the object.

#include "engine/scene/Component.h"
#include "engine/spline/Spline.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// Spline component; see the file comment for spaces and rebuilding.
class SplineComputer : public Component {
public:
    /// The space point positions and normals are given in.
    enum class Space { World, Local };
    using Direction = Spline::Direction;
    using Type = Spline::Type;

    /// An empty open Catmull-Rom spline on its object.
    SplineComputer() = default;

    /// Interpolation between the points (centripetal Catmull-Rom by default).
    Type type() const { return type_; }
    /// Changes the interpolation.
    void SetType(Type type);
    /// True when the curve runs from the last point back to the first.
    bool isClosed() const { return closed_; }
    /// Opens or closes the loop.
    void SetClosed(bool closed);

    /// Number of control points.
    int pointCount() const { return static_cast<int>(points_.size()); }
    /// Every control point, in the given space.
    std::vector<SplinePoint> GetPoints(Space space = Space::World) const;
    /// Replaces every control point. Refuses the whole set (logs, keeps the old points) if a
    /// position or size is not finite; repairs bad normals and negative sizes (warning).
    void SetPoints(std::span<const SplinePoint> points, Space space = Space::World);
    /// One control point; an index out of range logs and gives a default point.
    SplinePoint GetPoint(int index, Space space = Space::World) const;
    /// Replaces point index, or appends when index == pointCount(); refuses other indices and
    /// non-finite points (logs).
    void SetPoint(int index, const SplinePoint& point, Space space = Space::World);
    /// Position of one control point; an index out of range logs and gives the object's position.
    glm::vec3 GetPointPosition(int index, Space space = Space::World) const;
    /// Percent at which control point index lies on the curve.
    double GetPointPercent(int index) const;

    /// Recomputes the world curve and its arc-length table now.
    void Rebuild();

    /// World-space sample at a percent of the arc length (clamped to 0..1).
    SplineSample Evaluate(double percent) const;
    /// World position at a percent of the arc length.
    glm::vec3 EvaluatePosition(double percent) const;
    /// Percent reached by moving distance world units from fromPercent, clamped to 0..1.
    double Travel(double fromPercent, float distance,
                  Direction direction = Direction::Forward) const;
    /// The sample nearest to a world point, searched between two percents.
    SplineSample Project(const glm::vec3& worldPoint, double fromPercent = 0.0,
                         double toPercent = 1.0) const;
    /// World arc length between two percents, world units.
    float CalculateLength(double fromPercent = 0.0, double toPercent = 1.0) const;

    /// The curve in world space, current with the points and the transform.
    const Spline& worldSpline() const;
    /// Incremented whenever the points or settings change (not when the object moves).
    std::uint32_t pointsVersion() const { return pointsVersion_; }

private:
    void PointsChanged();
    void Sync() const;
    SplinePoint ToWorld(const SplinePoint& p, const glm::mat4& m, const glm::quat& r) const;
    bool ToLocal(SplinePoint& p, const glm::mat4& inverse, const glm::quat& inverseRotation,
                 const std::string& context, int index) const;
    std::string Context() const;

    std::vector<SplinePoint> points_;  // local to the transform
    Type type_ = Type::CatmullRom;
    bool closed_ = false;
    std::uint32_t pointsVersion_ = 0;

    mutable Spline world_;
    mutable bool stale_ = true;
    mutable std::uint32_t transformStamp_ = 0;
};

}  // namespace engine
