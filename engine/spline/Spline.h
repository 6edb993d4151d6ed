#pragma once
// The curve itself, free of the scene: control points, interpolation and an arc-length table.
// SplineComputer wraps one in world space; the mesh builder and tools can use it directly.
//
// Percent is arc-length based: percent p lies p × length() along the curve from its first
// point, so Travel is exact and cheap, and Evaluate(0.5) is the middle by distance.

#include "engine/spline/SplinePoint.h"
#include "engine/spline/SplineSample.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// A smooth or polyline curve through control points, with a lazily built arc-length table.
/// Changing points or settings marks the table stale; the next query (or Rebuild) rebuilds it.
class Spline {
public:
    /// Which way Travel moves along the curve.
    enum class Direction { Forward = 1, Backward = -1 };
    /// How the curve passes between control points.
    enum class Type {
        /// Centripetal Catmull-Rom (alpha 0.5): smooth, through every point, no cusps or loops
        /// on unevenly spaced points.
        CatmullRom,
        /// Straight segments between the points.
        Linear,
    };

    /// An empty open Catmull-Rom spline.
    Spline() = default;

    /// Name used in log lines ("Spline 'name': ...").
    void SetName(std::string name) { name_ = std::move(name); }
    /// Name used in log lines.
    const std::string& name() const { return name_; }

    /// Replaces every control point. Refuses the whole set (logs, keeps the old points) when a
    /// position or size is not finite; repairs bad normals and negative sizes with a warning.
    bool SetPoints(std::span<const SplinePoint> points);
    /// Replaces one point (0 <= index < pointCount) or appends one (index == pointCount).
    /// Refuses (logs) an index out of range or a point with a non-finite position or size.
    bool SetPoint(int index, const SplinePoint& point);
    /// The control points.
    const std::vector<SplinePoint>& points() const { return points_; }
    /// Number of control points.
    int pointCount() const { return static_cast<int>(points_.size()); }

    /// Interpolation between the points.
    Type type() const { return type_; }
    /// Changes the interpolation (rebuilds on the next query).
    void SetType(Type type);
    /// True when the curve runs from the last point back to the first.
    bool isClosed() const { return closed_; }
    /// Opens or closes the loop (rebuilds on the next query).
    void SetClosed(bool closed);
    /// Frame reported while the curve has no length (fewer than two distinct points), and the
    /// position reported while it has no points at all.
    void SetFallbackPose(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);

    /// Rebuilds the arc-length table now (queries also do it when the table is stale).
    void Rebuild() const;
    /// Incremented at every rebuild of the table.
    std::uint32_t buildVersion() const;

    /// Sample at a percent (clamped to 0..1; non-finite reads as 0 with a log line).
    SplineSample Evaluate(double percent) const;
    /// Position at a percent, without the frame.
    glm::vec3 EvaluatePosition(double percent) const;
    /// Percent reached by moving distance world units from fromPercent, clamped to 0..1.
    /// A negative distance moves the other way. A curve with no length answers 0.
    double Travel(double fromPercent, float distance,
                  Direction direction = Direction::Forward) const;
    /// The sample nearest to point, searched between the two percents (swapped if reversed).
    /// A curve with no length answers the sample at percent 0.
    SplineSample Project(const glm::vec3& point, double fromPercent = 0.0,
                         double toPercent = 1.0) const;
    /// Arc length between two percents (clamped to 0..1, order does not matter), world units.
    float CalculateLength(double fromPercent = 0.0, double toPercent = 1.0) const;
    /// Total arc length, world units.
    float length() const;
    /// Percent at which control point index lies (0 for an index out of range).
    double GetPointPercent(int index) const;
    /// Distance from the start at which the table has its samples (world units, ascending;
    /// includes 0 and length()). Handy for meshing at the curve's own resolution.
    void GetSampleDistances(std::vector<double>& out) const;

    /// Sanitises one point in place for storing: repairs a zero or non-finite normal and a
    /// negative size (warning), returns false for a non-finite position or size (error).
    /// context and index name the point in the log line.
    static bool ValidatePoint(SplinePoint& point, const std::string& context, int index);

private:
    friend class SplineComputer;  // hands over points it has already validated

    struct Segment {
        // Position p(t) = a + b t + c t² + d t³ for t in 0..1.
        glm::vec3 a, b, c, d;
        int from = 0, to = 0;  // control point indices at t = 0 and t = 1
        double startDistance = 0.0;
        int firstEntry = 0;      // index of its first table entry
        glm::vec3 center{0.0f};  // bounding sphere of the segment's samples, for Project
        float radius = 0.0f;
    };
    // One chord of the table, from parameter t to tEnd of its segment. The slopes dt/ds at
    // both ends let Locate invert arc length with a cubic instead of a straight line, which
    // keeps Travel exact where the curve's speed changes along a chord.
    struct TableEntry {
        double distance;  // arc length from the curve's start to t
        glm::vec3 position;
        float t, tEnd;
        float slopeStart, slopeEnd;
        int segment;
    };
    struct Location {
        int segment;
        float t;
    };

    void MarkDirty() { dirty_ = true; }
    void EnsureBuilt() const {
        if (dirty_) Rebuild();
    }
    void BuildSegments(const std::vector<int>& distinct) const;
    void BuildTable() const;
    Location Locate(double distance) const;
    double DistanceAt(int segment, float t) const;
    double RefineProjection(const glm::vec3& point, double distance, double lo, double hi) const;
    SplineSample SampleAt(const Location& at, double percent) const;
    SplineSample FallbackSample() const;
    double SanitisePercent(double percent, const char* what) const;

    std::string name_ = "spline";
    std::vector<SplinePoint> points_;
    Type type_ = Type::CatmullRom;
    bool closed_ = false;
    glm::vec3 fallbackPosition_{0.0f};
    glm::vec3 fallbackForward_{0.0f, 0.0f, 1.0f};
    glm::vec3 fallbackUp_{0.0f, 1.0f, 0.0f};

    mutable bool dirty_ = true;
    mutable std::uint32_t buildVersion_ = 0;
    mutable std::vector<Segment> segments_;
    mutable std::vector<TableEntry> table_;
    mutable std::vector<double> pointDistance_;
    mutable double length_ = 0.0;

    // The last samples Evaluate answered, replaced in turn. A frame asks for the same few
    // percents again and again (the runner's place, the gates and obstacles ahead of it), and
    // a sample depends only on the percent and the table, so a rebuild empties the list.
    struct RecentSample {
        std::uint64_t percentBits = 0;  // the percent's bit pattern: -0 and 0 stay apart
        SplineSample sample;
    };
    static constexpr int kRecentSamples = 4;
    mutable std::array<RecentSample, kRecentSamples> recent_{};
    mutable int recentCount_ = 0;
    mutable int recentNext_ = 0;
};

}  // namespace engine
