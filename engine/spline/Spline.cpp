/*
 * Turns control points into cubic segments and a table of arc lengths, so the curve can be asked
 * for by fraction of its length. Setters check input and mark the curve dirty; queries call
 * EnsureBuilt before touching built data. A percent times length_ is a distance, Locate turns that
 * into a segment and t, and SampleAt builds the sample there. Project goes the other way, from a
 * point to a distance, first on chords and then on the curve. Without segments, samples come from
 * the first point or the fallback pose. Queries are const yet write shared caches, which matters
 * when threads share a spline.
 */
#include "engine/spline/Spline.h"

#include "engine/core/Log.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// Points closer than this are the same point: a segment between them has no length to
// parameterise and would divide by zero in the centripetal knot spacing.
constexpr float kCoincident = 1e-5f;
// Table resolution. Project measures against the chords between entries, which stray from
// the curve by about chord × turn / 8; 2 degrees of turn per entry keeps that under 0.5% of
// a chord, and the spacing cap keeps chords short on long gentle segments. Arc lengths do
// not depend on it: they are integrated on the curve itself.
constexpr float kMaxTurnPerEntryDeg = 2.0f;
constexpr float kMaxEntrySpacing = 2.0f;
// This cap wins over both limits above: a segment whose chord is longer than 512 units gets 256
// entries spaced wider than 2.
constexpr int kMaxEntriesPerSegment = 256;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::vec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Length of the derivative b + 2ct + 3dt² of the cubic a + bt + ct² + dt³: distance covered per
// unit of t. The integral of it is arc length, and its inverse is the slope of t over distance.
float CurveSpeed(const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float t) {
    return glm::length(b + t * (2.0f * c + 3.0f * t * d));
}

// Arc length of the cubic between two parameters: 5-point Gauss-Legendre on the speed.
double ArcLength(const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float t0, float t1) {
    static constexpr double kNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                         -0.9061798459386640, 0.9061798459386640};
    static constexpr double kWeights[5] = {0.5688888888888889, 0.4786286704993665,
                                           0.4786286704993665, 0.2369268850561891,
                                           0.2369268850561891};
    // The nodes lie on -1..1 and the weights add up to 2, so half the interval scales both. For a
    // straight segment of length 10 over t 0..1 the sum is 20 and half is 0.5, giving 10.
    const double half = 0.5 * (t1 - t0), mid = 0.5 * (t1 + t0);
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += kWeights[i] * CurveSpeed(b, c, d, static_cast<float>(mid + half * kNodes[i]));
    return sum * half;
}

glm::vec3 CurvePosition(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                        const glm::vec3& d, float t) {
    return a + t * (b + t * (c + t * d));
}

// Right-handed basis in the engine's axes (+X right, +Y up, +Z forward): right = up × forward.
void CompleteFrame(SplineSample& s, const glm::vec3& forward, const glm::vec3& upHint) {
    // Forward has to be of unit length. The hint need not be perpendicular to it: up is rebuilt
    // from forward and right, so the three axes are orthonormal, as quat_cast requires of a
    // rotation matrix.
    s.forward = forward;
    glm::vec3 right = glm::cross(upHint, forward);
    if (glm::dot(right, right) < 1e-10f) {
        // Travelling along the hint itself: lean on the world axis least aligned with forward.
        const glm::vec3 a = glm::abs(forward);
        // The axis with the smallest share of forward cannot be parallel to it, so the cross
        // product does not vanish. For forward (0, 1, 0) this picks (0, 0, -1), giving right (1,
        // 0, 0) and up (0, 0, -1), the same frame as pitching up from +Z.
        const glm::vec3 alt = (a.z <= a.x && a.z <= a.y) ? glm::vec3(0, 0, -1)
                              : (a.x <= a.y)             ? glm::vec3(1, 0, 0)
                                                         : glm::vec3(0, 1, 0);
        right = glm::cross(alt, forward);
    }
    s.right = glm::normalize(right);
    s.up = glm::cross(forward, s.right);
    s.rotation = glm::quat_cast(glm::mat3(s.right, s.up, s.forward));
}

}  // namespace

bool Spline::ValidatePoint(SplinePoint& p, const std::string& context, int index) {
    if (!Finite(p.position)) {
        Log::Error("{}: point {} has a non-finite position; refused", context, index);
        return false;
    }
    if (!std::isfinite(p.size)) {
        Log::Error("{}: point {} has a non-finite size; refused", context, index);
        return false;
    }
    if (p.size < 0.0f) {
        Log::Warning("{}: point {} has a negative size {}; using 0", context, index, p.size);
        p.size = 0.0f;
    } else if (p.size == 0.0f) {
        Log::Warning("{}: point {} has size 0; the curve has no width there", context, index);
    }
    if (!Finite(p.normal) || glm::dot(p.normal, p.normal) < 1e-12f) {
        Log::Warning("{}: point {} has no usable normal; using (0, 1, 0)", context, index);
        p.normal = glm::vec3(0, 1, 0);
    } else {
        p.normal = glm::normalize(p.normal);
    }
    if (!Finite(p.color)) {
        Log::Warning("{}: point {} has a non-finite colour; using white", context, index);
        p.color = glm::vec4(1.0f);
    }
    return true;
}

bool Spline::SetPoints(std::span<const SplinePoint> points) {
    // Works on a copy, so one refused point leaves the stored points and the built curve as they
    // were.
    std::vector<SplinePoint> checked(points.begin(), points.end());
    const std::string context = "Spline '" + name_ + "'";
    for (int i = 0; i < static_cast<int>(checked.size()); ++i) {
        if (!ValidatePoint(checked[i], context, i)) {
            Log::Error("{}: SetPoints kept the previous {} points", context, points_.size());
            return false;
        }
    }
    points_ = std::move(checked);
    MarkDirty();
    return true;
}

bool Spline::SetPoint(int index, const SplinePoint& point) {
    const std::string context = "Spline '" + name_ + "'";
    // An index equal to the count appends: with 3 points, 3 adds a fourth and 4 is refused.
    if (index < 0 || index > pointCount()) {
        Log::Error("{}: SetPoint index {} is outside 0..{}; ignored", context, index, pointCount());
        return false;
    }
    SplinePoint p = point;
    if (!ValidatePoint(p, context, index)) return false;
    if (index == pointCount()) {
        points_.push_back(p);
    } else {
        points_[index] = p;
    }
    MarkDirty();
    return true;
}

void Spline::SetType(Type type) {
    // Setting the same type again keeps the built curve, its version and the recent samples.
    if (type_ == type) return;
    type_ = type;
    MarkDirty();
}

void Spline::SetClosed(bool closed) {
    if (closed_ == closed) return;
    closed_ = closed;
    MarkDirty();
}

void Spline::SetFallbackPose(const glm::vec3& position, const glm::vec3& forward,
                             const glm::vec3& up) {
    // The three parts are judged separately, and an unusable one keeps its earlier value. Nothing
    // is marked dirty, because the fallback pose is read at query time and is not part of the
    // built data.
    if (Finite(position)) fallbackPosition_ = position;
    if (Finite(forward) && glm::dot(forward, forward) > 1e-12f)
        fallbackForward_ = glm::normalize(forward);
    if (Finite(up) && glm::dot(up, up) > 1e-12f) fallbackUp_ = glm::normalize(up);
}

std::uint32_t Spline::buildVersion() const {
    // Builds first, so the number returned belongs to the current points and not to the curve
    // before the last edit.
    EnsureBuilt();
    return buildVersion_;
}

// The version goes up and the recent samples are dropped before the points are looked at, so a
// rebuild that yields no curve still counts as a change. Both early returns leave segments_ empty,
// which is what queries test before using the table, and pointDistance_ filled with one 0 per
// point.
void Spline::Rebuild() const {
    dirty_ = false;
    ++buildVersion_;
    recentCount_ = 0;
    recentNext_ = 0;
    segments_.clear();
    table_.clear();
    length_ = 0.0;
    const int n = pointCount();
    pointDistance_.assign(n, 0.0);
    if (n < 2) {
        Log::Warning("Spline '{}': {} control point(s), needs at least 2; its length is 0", name_,
                     n);
        return;
    }

    // Consecutive duplicates add nothing but a zero-length segment; the curve skips them.
    std::vector<int> distinct{0};
    std::string skipped;
    for (int i = 1; i < n; ++i) {
        // Measured from the last point kept, not from the previous index, so tiny steps add up.
        // With x at 0, 0.000006 and 0.000012, the second point is skipped and the third kept, as
        // it is more than 0.00001 from the first.
        const glm::vec3 delta = points_[i].position - points_[distinct.back()].position;
        if (glm::dot(delta, delta) > kCoincident * kCoincident) {
            distinct.push_back(i);
        } else {
            skipped += fmt::format(" {}", i);
        }
    }
    // A loop closes by itself, so a last point placed on the first would add a closing segment of
    // no length.
    if (closed_ && distinct.size() > 1) {
        const glm::vec3 delta = points_[distinct.back()].position - points_[0].position;
        if (glm::dot(delta, delta) <= kCoincident * kCoincident) {
            skipped += fmt::format(" {}", distinct.back());
            distinct.pop_back();
        }
    }
    if (distinct.size() < 2) {
        Log::Warning("Spline '{}': all {} control points coincide; its length is 0", name_, n);
        return;
    }
    if (!skipped.empty()) {
        Log::Warning("Spline '{}': control point(s){} coincide with the point before; skipped",
                     name_, skipped);
    }

    // The order matters: the table is measured along the segments, and the distances below need
    // the start distances and length_ that BuildTable sets.
    BuildSegments(distinct);
    BuildTable();

    // Each point sits where its segment starts; skipped duplicates share their twin's distance,
    // and the closing duplicate of a loop sits at its end.
    double lastKept = 0.0;
    std::size_t next = 0;
    // An open straight line with points at 0, 10, 10 and 20 has segments from points 0 and 1. The
    // distances come out as 0, 10, 10 and 20: the third point repeats the second's, and the last
    // one, which starts no segment, gets the full length.
    for (int i = 0; i < n; ++i) {
        if (next < segments_.size() && segments_[next].from == i) {
            lastKept = segments_[next].startDistance;
            ++next;
        } else if (!closed_ && i == distinct.back()) {
            lastKept = length_;
        }
        pointDistance_[i] = lastKept;
    }
    if (closed_) {
        for (int i = n - 1; i > distinct.back(); --i) {
            const glm::vec3 delta = points_[i].position - points_[0].position;
            if (glm::dot(delta, delta) > kCoincident * kCoincident) break;
            pointDistance_[i] = length_;
        }
    }
}

void Spline::BuildSegments(const std::vector<int>& distinct) const {
    const int m = static_cast<int>(distinct.size());
    auto at = [&](int k) -> glm::vec3 {
        // The remainder of a negative number is negative in C++, so m is added before the second
        // one: with 4 points, k = -1 gives 3, the point before the first.
        if (closed_) return points_[distinct[((k % m) + m) % m]].position;
        // Open ends continue straight: reflect the neighbour through the end point.
        if (k < 0) return 2.0f * points_[distinct[0]].position - points_[distinct[1]].position;
        if (k >= m)
            return 2.0f * points_[distinct[m - 1]].position - points_[distinct[m - 2]].position;
        return points_[distinct[k]].position;
    };
    // A loop has one segment more, from the last point back to the first: 4 points give 4 segments
    // when closed and 3 when open.
    const int count = closed_ ? m : m - 1;
    segments_.reserve(count);
    for (int i = 0; i < count; ++i) {
        Segment s;
        // Indices into points_, not into distinct, so that Rebuild can match them to control
        // points and SampleAt can read normal, size and colour directly.
        s.from = distinct[i];
        s.to = distinct[(i + 1) % m];
        const glm::vec3 p1 = at(i), p2 = at(i + 1);
        // A straight line is stored as a cubic without its upper terms, so the evaluation, length
        // and projection code needs no separate path for it.
        if (type_ == Type::Linear) {
            s.a = p1;
            s.b = p2 - p1;
            s.c = s.d = glm::vec3(0.0f);
        } else {
            // Centripetal Catmull-Rom written as a cubic Hermite segment: the tangents come
            // from the non-uniform knot spacing sqrt(|P(i+1) - P(i)|).
            const glm::vec3 p0 = at(i - 1), p3 = at(i + 2);
            auto knot = [](const glm::vec3& x, const glm::vec3& y) {
                return std::max(std::sqrt(glm::length(y - x)), 1e-4f);
            };
            const float d0 = knot(p0, p1), d1 = knot(p1, p2), d2 = knot(p2, p3);
            // The brackets give the tangent per unit of knot spacing; multiplying by d1 converts
            // it to t running from 0 to 1. For points 10 apart on a line, both tangents equal the
            // chord of 10, c and d come out as 0, and the segment is a line at constant speed.
            const glm::vec3 m1 = ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1) * d1;
            const glm::vec3 m2 = ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2) * d1;
            // Written on the chord rather than the absolute positions, so a road far from the
            // origin does not lose its shape to cancellation.
            const glm::vec3 chord = p2 - p1;
            s.a = p1;
            s.b = m1;
            // These make the cubic end where it should: at t = 1, a + b + c + d is p1 plus the
            // chord, which is p2, and the derivative b + 2c + 3d is m2.
            s.c = 3.0f * chord - 2.0f * m1 - m2;
            s.d = -2.0f * chord + m1 + m2;
        }
        segments_.push_back(s);
    }
}

void Spline::BuildTable() const {
    double running = 0.0;
    for (int si = 0; si < static_cast<int>(segments_.size()); ++si) {
        Segment& s = segments_[si];
        int entries = 1;
        if (type_ != Type::Linear) {
            // Resolution from how far the tangent turns and how long the segment is.
            float turn = 0.0f;
            glm::vec3 prev = s.b;
            // Angles between tangents at steps of one eighth are added up, so an S-bend that ends
            // in its starting direction still counts as turning. The clamp stops rounding from
            // pushing the cosine past 1, where acos returns NaN.
            for (int k = 1; k <= 8; ++k) {
                const float t = k / 8.0f;
                const glm::vec3 dir = s.b + t * (2.0f * s.c + 3.0f * t * s.d);
                const float l = glm::length(prev) * glm::length(dir);
                if (l > 1e-12f) turn += std::acos(std::clamp(glm::dot(prev, dir) / l, -1.0f, 1.0f));
                prev = dir;
            }
            const float chord = glm::length(s.b + s.c + s.d);
            const float byTurn = std::ceil(glm::degrees(turn) / kMaxTurnPerEntryDeg);
            const float bySpacing = std::ceil(chord / kMaxEntrySpacing);
            // A turn of 30 degrees over a chord of 10 asks for 15 entries by turn and 5 by
            // spacing, so it gets 15.
            entries =
                std::clamp(static_cast<int>(std::max(byTurn, bySpacing)), 2, kMaxEntriesPerSegment);
        }
        s.startDistance = running;
        const std::size_t first = table_.size();
        s.firstEntry = static_cast<int>(first);
        for (int k = 0; k < entries; ++k) {
            const float t = static_cast<float>(k) / entries;
            const float tEnd = static_cast<float>(k + 1) / entries;
            const double arc = ArcLength(s.b, s.c, s.d, t, tEnd);
            // An entry describes the stretch that starts at it. tEnd is stored because the
            // following entry may belong to the next segment, where t starts again at 0. The
            // slopes stay 0 for a stretch without length.
            TableEntry e{running, CurvePosition(s.a, s.b, s.c, s.d, t), t, tEnd, 0.0f, 0.0f, si};
            if (arc > 0.0) {
                // dt/ds = 1 / speed, limited to three times the chord's mean slope so the
                // inverse stays monotonic (Fritsch-Carlson).
                const double mean = (tEnd - t) / arc;
                auto slope = [&](float at) {
                    const double speed = CurveSpeed(s.b, s.c, s.d, at);
                    return static_cast<float>(speed > 0.0 ? std::min(1.0 / speed, 3.0 * mean)
                                                          : 3.0 * mean);
                };
                e.slopeStart = slope(t);
                e.slopeEnd = slope(tEnd);
            }
            table_.push_back(e);
            running += arc;
        }
        const glm::vec3 here = CurvePosition(s.a, s.b, s.c, s.d, 1.0f);
        // Bounding sphere over the entries and the end, so Project can skip far segments.
        glm::vec3 center = here;
        for (std::size_t j = first; j < table_.size(); ++j) center += table_[j].position;
        // The extra 1 counts the end point, which is held by the next segment's first entry or by
        // the closing one. A ball is convex, so the chords between these points lie inside it as
        // well; that makes the sphere a valid bound for the chords Project measures.
        center /= static_cast<float>(table_.size() - first + 1);
        float radius = glm::length(here - center);
        for (std::size_t j = first; j < table_.size(); ++j)
            radius = std::max(radius, glm::length(table_[j].position - center));
        s.center = center;
        s.radius = radius;
    }
    const Segment& last = segments_.back();
    // The closing entry ends the last stretch, so an entry with index j below the last has a j + 1
    // to pair with. It also means a built table has at least two entries, which the clamp in
    // Locate depends on.
    table_.push_back({running, CurvePosition(last.a, last.b, last.c, last.d, 1.0f), 1.0f, 1.0f,
                      0.0f, 0.0f, static_cast<int>(segments_.size()) - 1});
    length_ = running;
}

Spline::Location Spline::Locate(double distance) const {
    const int count = static_cast<int>(table_.size());
    // Finds the last entry at or before the distance. With entries at 0, 10 and 20, a distance of
    // 10 gives index 1; 20 would give 2, which has no successor, and is clamped back to 1.
    auto it = std::upper_bound(table_.begin(), table_.end(), distance,
                               [](double d, const TableEntry& e) { return d < e.distance; });
    const int j = std::clamp(static_cast<int>(it - table_.begin()) - 1, 0, count - 2);
    const TableEntry& e0 = table_[j];
    const TableEntry& e1 = table_[j + 1];
    const double span = e1.distance - e0.distance;
    if (span <= 0.0) return {e0.segment, e0.t};
    // Cubic Hermite of t over the chord's distance, with the end slopes dt/ds.
    const double u = std::clamp((distance - e0.distance) / span, 0.0, 1.0);
    const double u2 = u * u, u3 = u2 * u;
    const double t = (2 * u3 - 3 * u2 + 1) * e0.t + (u3 - 2 * u2 + u) * span * e0.slopeStart +
                     (-2 * u3 + 3 * u2) * e0.tEnd + (u3 - u2) * span * e0.slopeEnd;
    // The upper bound is e0.tEnd and not e1.t, which is 0 when e1 opens the next segment.
    const double lo = e0.t, hi = e0.tEnd;
    double guess = std::clamp(t, lo, hi);
    // One Newton step on the true arc length settles what the cubic leaves (its error grows
    // where the speed changes quickly, as between unevenly spaced points).
    const Segment& s = segments_[e0.segment];
    const double speed = CurveSpeed(s.b, s.c, s.d, static_cast<float>(guess));
    // Where the curve almost stands still, the division would throw the guess far off, so the
    // cubic's answer is kept.
    if (speed > 1e-9) {
        const double reached =
            e0.distance + ArcLength(s.b, s.c, s.d, e0.t, static_cast<float>(guess));
        guess = std::clamp(guess - (reached - distance) / speed, lo, hi);
    }
    return {e0.segment, static_cast<float>(guess)};
}

SplineSample Spline::SampleAt(const Location& at, double percent) const {
    const Segment& s = segments_[at.segment];
    const float t = at.t;
    const SplinePoint& p0 = points_[s.from];
    const SplinePoint& p1 = points_[s.to];
    SplineSample out;
    out.position = CurvePosition(s.a, s.b, s.c, s.d, t);
    glm::vec3 tangent = s.b + t * (2.0f * s.c + 3.0f * t * s.d);
    // The derivative can vanish at a point and would leave no direction to normalise; the chord
    // gives one.
    if (glm::dot(tangent, tangent) < 1e-12f) tangent = s.b + s.c + s.d;  // chord direction
    // Normal, size and colour blend linearly in t, not in distance, so halfway between their
    // values is t = 0.5 even where the speed changes along the segment.
    glm::vec3 upHint = p0.normal + (p1.normal - p0.normal) * t;
    if (glm::dot(upHint, upHint) < 1e-8f) upHint = p0.normal;  // opposite normals cancel halfway
    CompleteFrame(out, glm::normalize(tangent), upHint);
    out.size = p0.size + (p1.size - p0.size) * t;
    out.color = p0.color + (p1.color - p0.color) * t;
    out.percent = percent;
    return out;
}

// Answers for a spline without a curve. A first point, if there is one, supplies position, size
// and colour, but the axes come from the fallback pose, as a lone point has no direction of
// travel.
SplineSample Spline::FallbackSample() const {
    SplineSample out;
    if (!points_.empty()) {
        out.position = points_[0].position;
        out.size = points_[0].size;
        out.color = points_[0].color;
    } else {
        out.position = fallbackPosition_;
        out.size = 0.0f;
    }
    CompleteFrame(out, fallbackForward_, fallbackUp_);
    out.percent = 0.0;
    return out;
}

double Spline::SanitisePercent(double percent, const char* what) const {
    // The clamp alone would let a NaN through, because comparisons with it are false. Finite
    // values outside 0..1 are clamped without a message.
    if (!std::isfinite(percent)) {
        Log::Error("Spline '{}': {} got a non-finite percent; using 0", name_, what);
        return 0.0;
    }
    return std::clamp(percent, 0.0, 1.0);
}

SplineSample Spline::Evaluate(double percent) const {
    EnsureBuilt();
    percent = SanitisePercent(percent, "Evaluate");
    if (segments_.empty()) return FallbackSample();
    std::uint64_t bits;  // the kept samples are matched on the percent's exact bits
    std::memcpy(&bits, &percent, sizeof bits);
    for (int i = 0; i < recentCount_; ++i)
        if (recent_[i].percentBits == bits) return recent_[i].sample;
    const SplineSample sample = SampleAt(Locate(percent * length_), percent);
    // The samples form a ring: once kRecentSamples are held, the next one overwrites the oldest.
    // Rebuild resets both counters, so a sample of an earlier curve is not matched.
    recent_[recentNext_] = {bits, sample};
    recentNext_ = (recentNext_ + 1) % kRecentSamples;
    recentCount_ = std::min(recentCount_ + 1, kRecentSamples);
    return sample;
}

// Takes the same route as Evaluate but stops at the position, without building axes or touching
// the recent samples.
glm::vec3 Spline::EvaluatePosition(double percent) const {
    EnsureBuilt();
    percent = SanitisePercent(percent, "EvaluatePosition");
    if (segments_.empty()) return points_.empty() ? fallbackPosition_ : points_[0].position;
    const Location at = Locate(percent * length_);
    const Segment& s = segments_[at.segment];
    return CurvePosition(s.a, s.b, s.c, s.d, at.t);
}

double Spline::Travel(double fromPercent, float distance, Direction direction) const {
    EnsureBuilt();
    fromPercent = SanitisePercent(fromPercent, "Travel");
    if (!std::isfinite(distance)) {
        Log::Error("Spline '{}': Travel got a non-finite distance; staying at {}", name_,
                   fromPercent);
        return segments_.empty() ? 0.0 : fromPercent;
    }
    if (segments_.empty() || length_ <= 0.0) return 0.0;
    const double signedDistance =
        direction == Direction::Forward ? distance : -static_cast<double>(distance);
    // Percent is linear in distance, so no table lookup is needed: on a length of 200, 30 forward
    // from 0.25 is 50 + 30 = 80, or 0.4. Travel stops at the ends, on a closed curve too, and a
    // negative distance runs against the direction.
    const double target = std::clamp(fromPercent * length_ + signedDistance, 0.0, length_);
    return target / length_;
}

SplineSample Spline::Project(const glm::vec3& point, double fromPercent, double toPercent) const {
    EnsureBuilt();
    fromPercent = SanitisePercent(fromPercent, "Project");
    toPercent = SanitisePercent(toPercent, "Project");
    // The ends may come in either order; the range is the stretch between them and does not run
    // across a loop's seam.
    if (fromPercent > toPercent) std::swap(fromPercent, toPercent);
    if (segments_.empty()) return FallbackSample();
    if (!Finite(point)) {
        Log::Error("Spline '{}': Project got a non-finite point; answering percent {}", name_,
                   fromPercent);
        return Evaluate(fromPercent);
    }
    const double lo = fromPercent * length_, hi = toPercent * length_;
    double best = std::numeric_limits<double>::max();
    double bestDistance = lo;
    auto segmentEnd = [&](std::size_t si) {
        return si + 1 < segments_.size() ? segments_[si + 1].startDistance : length_;
    };
    auto gapTo = [&](const Segment& s) {
        // A lower bound for the distance to the segment's chords; 0 when the point is inside the
        // sphere.
        return std::max(0.0f, glm::length(point - s.center) - s.radius);
    };
    auto scan = [&](std::size_t si) {
        for (std::size_t j = segments_[si].firstEntry; j + 1 < table_.size(); ++j) {
            const TableEntry& e0 = table_[j];
            const TableEntry& e1 = table_[j + 1];
            if (e0.segment != static_cast<int>(si)) break;
            if (e1.distance < lo || e0.distance > hi) continue;
            const double span = e1.distance - e0.distance;
            double fLo = 0.0, fHi = 1.0;
            if (span > 0.0) {
                // Limits the foot to the part of the chord within the range: an entry running from
                // 10 to 20 with lo at 12 starts at a fraction of 0.2.
                fLo = std::max(0.0, (lo - e0.distance) / span);
                fHi = std::min(1.0, (hi - e0.distance) / span);
            }
            const glm::vec3 ab = e1.position - e0.position;
            const float abLen2 = glm::dot(ab, ab);
            double f = abLen2 > 0.0f ? glm::dot(point - e0.position, ab) / abLen2 : 0.0;
            // Rounding can leave fHi just below fLo, and std::clamp is undefined for bounds in the
            // wrong order.
            f = std::clamp(f, fLo, std::max(fLo, fHi));
            const glm::vec3 delta = point - (e0.position + ab * static_cast<float>(f));
            const double d2 = glm::dot(delta, delta);
            if (d2 < best) {
                best = d2;
                // Distance is taken as even along the chord, which is close but not exact on a
                // bend.
                bestDistance = e0.distance + f * span;
            }
        }
    };
    // Scan the segment whose bounding sphere comes closest first; its answer then rules out
    // most of the others by their spheres alone.
    std::size_t first = segments_.size();
    float firstGap = std::numeric_limits<float>::max();
    for (std::size_t si = 0; si < segments_.size(); ++si) {
        if (segmentEnd(si) < lo || segments_[si].startDistance > hi) continue;
        const float gap = gapTo(segments_[si]);
        if (gap < firstGap) {
            firstGap = gap;
            first = si;
        }
    }
    if (first < segments_.size()) scan(first);
    for (std::size_t si = 0; si < segments_.size(); ++si) {
        if (si == first || segmentEnd(si) < lo || segments_[si].startDistance > hi) continue;
        const double gap = gapTo(segments_[si]);
        // best is a squared distance, so the gap is squared to compare. A sphere farther away than
        // the best answer cannot hold a nearer chord.
        if (gap * gap > best) continue;
        scan(si);
    }
    // Seen from well outside a bend, the nearest chord point snaps to an entry; settle it on
    // the curve itself.
    bestDistance = RefineProjection(point, bestDistance, lo, hi);
    // Clamped once more because dividing by length_ can round just outside the requested range.
    const double percent = std::clamp(bestDistance / length_, fromPercent, toPercent);
    return SampleAt(Locate(percent * length_), percent);
}

// Reverse of Locate, from t back to distance. Entries are evenly spaced in t, so the index follows
// directly: with 4 entries, t = 0.6 gives entry 2 at t = 0.5, and just 0.5 to 0.6 is integrated.
// The closing table entry is left out of the last segment's count, and t = 1 is clamped to its
// last stretch.
double Spline::DistanceAt(int segment, float t) const {
    const Segment& s = segments_[segment];
    const int first = s.firstEntry;
    const int end = segment + 1 < static_cast<int>(segments_.size())
                        ? segments_[segment + 1].firstEntry
                        : static_cast<int>(table_.size()) - 1;
    const int count = end - first;
    const int k = std::clamp(static_cast<int>(t * count), 0, count - 1);
    const TableEntry& e = table_[first + k];
    return e.distance + ArcLength(s.b, s.c, s.d, e.t, t);
}

double Spline::RefineProjection(const glm::vec3& point, double distance, double lo,
                                double hi) const {
    auto squaredGap = [&](const Location& at) {
        const Segment& s = segments_[at.segment];
        const glm::vec3 d = CurvePosition(s.a, s.b, s.c, s.d, at.t) - point;
        return glm::dot(d, d);
    };
    // Newton on (p(t) - point) · p'(t) = 0 within one segment.
    auto foot = [&](int segment, float t) {
        const Segment& s = segments_[segment];
        for (int i = 0; i < 6; ++i) {
            const glm::vec3 off = CurvePosition(s.a, s.b, s.c, s.d, t) - point;
            const glm::vec3 d1 = s.b + t * (2.0f * s.c + 3.0f * t * s.d);
            const glm::vec3 d2 = 2.0f * s.c + 6.0f * t * s.d;
            // Derivative of the function whose root is sought. It is positive around a nearest
            // point; at or below 0, a Newton step could head for a farthest point instead.
            const float slope = glm::dot(d1, d1) + glm::dot(off, d2);
            if (slope <= 1e-12f) break;  // not a minimum nearby: keep the chord's answer
            const float next = std::clamp(t - glm::dot(off, d1) / slope, 0.0f, 1.0f);
            const bool settled = std::abs(next - t) < 1e-7f;
            t = next;
            if (settled) break;
        }
        return t;
    };
    const Location start = Locate(distance);
    double best = squaredGap(start);
    double bestDistance = distance;
    auto consider = [&](int segment, float t) {
        const float refined = foot(segment, t);
        // The foot may lie outside the requested range, so its distance is clamped, and the gap is
        // measured at the clamped place that would be returned. A candidate has to beat the
        // starting one, so refining does not make the answer worse.
        const double d = std::clamp(DistanceAt(segment, refined), lo, hi);
        const double gap = squaredGap(Locate(d));
        if (gap < best) {
            best = gap;
            bestDistance = d;
        }
        return refined;
    };
    // The refined t is returned even if it did not win, because it tells whether the search ran
    // into an end of the segment.
    const float t = consider(start.segment, start.t);
    // A foot at a segment's end may really lie just across it.
    if (t <= 0.0f && start.segment > 0) consider(start.segment - 1, 1.0f);
    if (t >= 1.0f && start.segment + 1 < static_cast<int>(segments_.size()))
        consider(start.segment + 1, 0.0f);
    return bestDistance;
}

float Spline::CalculateLength(double fromPercent, double toPercent) const {
    EnsureBuilt();
    fromPercent = SanitisePercent(fromPercent, "CalculateLength");
    toPercent = SanitisePercent(toPercent, "CalculateLength");
    // Percent is a share of arc length, so the difference is enough, and swapped ends give the
    // same result.
    return static_cast<float>(std::abs(toPercent - fromPercent) * length_);
}

float Spline::length() const {
    EnsureBuilt();
    return static_cast<float>(length_);
}

double Spline::GetPointPercent(int index) const {
    EnsureBuilt();
    if (index < 0 || index >= pointCount()) {
        Log::Error("Spline '{}': GetPointPercent index {} is outside 0..{}", name_, index,
                   pointCount() - 1);
        return 0.0;
    }
    // A spline without a curve has length 0, so the division is avoided and its points report 0.
    return length_ > 0.0 ? pointDistance_[index] / length_ : 0.0;
}

void Spline::GetSampleDistances(std::vector<double>& out) const {
    EnsureBuilt();
    out.clear();
    // A stretch without length repeats its neighbour's distance; keeping strictly larger values
    // makes the list increasing. It runs from 0 to the full length, or holds a single 0 when there
    // is no curve.
    for (const TableEntry& e : table_)
        if (out.empty() || e.distance > out.back()) out.push_back(e.distance);
    if (out.empty()) out.push_back(0.0);
}

}  // namespace engine
