/*
 * Stores a curve's control points in the object's local space and answers curve queries from a
 * world-space copy, world_. An edit is validated, converted to local space if it came in world
 * space, stored in points_ and flagged through PointsChanged. A query goes through worldSpline,
 * where Sync refreshes the copy if the points, a setting or the transform's change stamp have
 * moved on. The arc-length table belongs to the Spline, which builds it when a query first needs
 * it. The copy and its flags are mutable, so const queries can write to them.
 */
#include "engine/spline/SplineComputer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace engine {

std::string SplineComputer::Context() const {
    return "SplineComputer '" + gameObject()->name() + "'";
}

void SplineComputer::SetType(Type type) {
    // Setting the current value again leaves pointsVersion_ and the built curve untouched.
    if (type_ == type) return;
    type_ = type;
    PointsChanged();
}

void SplineComputer::SetClosed(bool closed) {
    if (closed_ == closed) return;
    closed_ = closed;
    PointsChanged();
}

// Every edit must end here: stale_ is cleared by the next Sync, while pointsVersion_ only counts
// on.
void SplineComputer::PointsChanged() {
    ++pointsVersion_;
    stale_ = true;
}

// The position takes the full matrix, but the normal takes the rotation alone, so scale cannot
// skew it. With translation (10, 0, 0), scale 2 and no rotation, local (1, 0, 0) becomes (12, 0,
// 0) and the size stays as it was.
SplinePoint SplineComputer::ToWorld(const SplinePoint& p, const glm::mat4& m,
                                    const glm::quat& r) const {
    SplinePoint w = p;
    w.position = glm::vec3(m * glm::vec4(p.position, 1.0f));
    w.normal = glm::normalize(r * p.normal);
    return w;
}

// Inverse of ToWorld. It writes p only after the finite check, so on false the point is unchanged.
bool SplineComputer::ToLocal(SplinePoint& p, const glm::mat4& inverse,
                             const glm::quat& inverseRotation, const std::string& context,
                             int index) const {
    const glm::vec3 local = glm::vec3(inverse * glm::vec4(p.position, 1.0f));
    if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
        // A transform scaled to zero has no inverse: the point cannot be stored relative to it.
        Log::Error("{}: point {} cannot be expressed in the object's space (zero scale?); refused",
                   context, index);
        return false;
    }
    p.position = local;
    p.normal = glm::normalize(inverseRotation * p.normal);
    return true;
}

std::vector<SplinePoint> SplineComputer::GetPoints(Space space) const {
    if (space == Space::Local) return points_;
    const Transform* t = transform();
    const glm::mat4& m = t->localToWorldMatrix();
    const glm::quat r = t->rotation();
    std::vector<SplinePoint> out;
    out.reserve(points_.size());
    for (const SplinePoint& p : points_) out.push_back(ToWorld(p, m, r));
    return out;
}

void SplineComputer::SetPoints(std::span<const SplinePoint> points, Space space) {
    // Working on a copy keeps points_ intact if a later point is refused, and leaves the caller's
    // points free of the repairs.
    std::vector<SplinePoint> local(points.begin(), points.end());
    const std::string context = Context();
    for (int i = 0; i < static_cast<int>(local.size()); ++i) {
        // Runs before the conversion because ToLocal normalizes the normal, and a zero one has no
        // direction to normalize.
        if (!Spline::ValidatePoint(local[i], context, i)) {
            Log::Error("{}: SetPoints kept the previous {} points", context, points_.size());
            return;
        }
    }
    if (space == Space::World) {
        const glm::mat4 inverse = transform()->worldToLocalMatrix();
        const glm::quat r = glm::inverse(transform()->rotation());
        for (int i = 0; i < static_cast<int>(local.size()); ++i) {
            if (!ToLocal(local[i], inverse, r, context, i)) return;
        }
    }
    points_ = std::move(local);
    PointsChanged();
}

SplinePoint SplineComputer::GetPoint(int index, Space space) const {
    if (index < 0 || index >= pointCount()) {
        Log::Error("{}: GetPoint index {} is outside 0..{}", Context(), index, pointCount() - 1);
        return SplinePoint(space == Space::World ? transform()->position() : glm::vec3(0.0f));
    }
    if (space == Space::Local) return points_[index];
    return ToWorld(points_[index], transform()->localToWorldMatrix(), transform()->rotation());
}

void SplineComputer::SetPoint(int index, const SplinePoint& point, Space space) {
    const std::string context = Context();
    // The index equal to the count is allowed and appends: with 3 points, 0 to 2 replace, 3
    // appends and 4 is refused.
    if (index < 0 || index > pointCount()) {
        Log::Error("{}: SetPoint index {} is outside 0..{}; ignored", context, index, pointCount());
        return;
    }
    SplinePoint p = point;
    if (!Spline::ValidatePoint(p, context, index)) return;
    if (space == Space::World && !ToLocal(p, transform()->worldToLocalMatrix(),
                                          glm::inverse(transform()->rotation()), context, index)) {
        return;
    }
    if (index == pointCount()) {
        points_.push_back(p);
    } else {
        points_[index] = p;
    }
    PointsChanged();
}

glm::vec3 SplineComputer::GetPointPosition(int index, Space space) const {
    if (index < 0 || index >= pointCount()) {
        Log::Error("{}: GetPointPosition index {} is outside 0..{}", Context(), index,
                   pointCount() - 1);
        return space == Space::World ? transform()->position() : glm::vec3(0.0f);
    }
    if (space == Space::Local) return points_[index].position;
    return transform()->TransformPoint(points_[index].position);
}

void SplineComputer::Sync() const {
    const Transform* t = transform();
    // stale_ starts true, so the first query fills world_ whatever the stamp holds.
    if (!stale_ && t->changeStamp() == transformStamp_) return;
    // Reading the matrix first settles the transform, so the stamp read after it moves on
    // with the very next change.
    const glm::mat4& m = t->localToWorldMatrix();
    const glm::quat r = t->rotation();
    transformStamp_ = t->changeStamp();
    stale_ = false;

    std::vector<SplinePoint> world;
    world.reserve(points_.size());
    for (const SplinePoint& p : points_) world.push_back(ToWorld(p, m, r));
    world_.SetName(gameObject()->name());
    world_.SetType(type_);
    world_.SetClosed(closed_);
    // Column 3 of the matrix is the object's translation, so a curve without points still reports
    // the object's place and axes.
    world_.SetFallbackPose(glm::vec3(m[3]), r * glm::vec3(0, 0, 1), r * glm::vec3(0, 1, 0));
    world_.points_ = std::move(world);  // validated when they were set
    // Assigning points_ directly does not mark the table, so this must follow or a query could
    // answer from the old points.
    world_.MarkDirty();
}

// The reference is to the cached copy; call this again after an edit or a move, since only Sync
// refreshes it.
const Spline& SplineComputer::worldSpline() const {
    Sync();
    return world_;
}

void SplineComputer::Rebuild() {
    // Sync only marks the table stale; this call builds it now instead of in the next query.
    worldSpline().Rebuild();
}

SplineSample SplineComputer::Evaluate(double percent) const {
    return worldSpline().Evaluate(percent);
}

glm::vec3 SplineComputer::EvaluatePosition(double percent) const {
    return worldSpline().EvaluatePosition(percent);
}

double SplineComputer::Travel(double fromPercent, float distance, Direction direction) const {
    return worldSpline().Travel(fromPercent, distance, direction);
}

SplineSample SplineComputer::Project(const glm::vec3& worldPoint, double fromPercent,
                                     double toPercent) const {
    return worldSpline().Project(worldPoint, fromPercent, toPercent);
}

float SplineComputer::CalculateLength(double fromPercent, double toPercent) const {
    return worldSpline().CalculateLength(fromPercent, toPercent);
}

// Percents follow world length, so uneven scale shifts them. Linear points (0, 0, 0), (1, 0, 0),
// (1, 0, 1) put the middle one at 0.5; stretched 3 times along x, the segments measure 3 and 1 and
// it lies at 0.75.
double SplineComputer::GetPointPercent(int index) const {
    return worldSpline().GetPointPercent(index);
}

}  // namespace engine
