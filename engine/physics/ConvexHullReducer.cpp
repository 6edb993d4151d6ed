#include "engine/physics/ConvexHullReducer.h"

#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// The grid Bullet's hull computer puts the points on: the box's longest axis spans about
// 10216 steps, the axes are renamed (medium, longest, shortest) and one may be mirrored so the
// renamed frame stays right-handed. The arithmetic below is the computer's own, step for step,
// so the snapped values and the coordinates rebuilt from them agree to the last bit.
struct HullGrid {
    int maxAxis = 0, minAxis = 0, medAxis = 0;
    btVector3 scaling, inverse, center;

    explicit HullGrid(const std::vector<glm::vec3>& points) {
        btVector3 lo(btScalar(1e30), btScalar(1e30), btScalar(1e30));
        btVector3 hi(btScalar(-1e30), btScalar(-1e30), btScalar(-1e30));
        for (const glm::vec3& v : points) {
            const btVector3 p(v.x, v.y, v.z);
            lo.setMin(p);
            hi.setMax(p);
        }
        btVector3 s = hi - lo;
        maxAxis = s.maxAxis();
        minAxis = s.minAxis();
        if (minAxis == maxAxis) minAxis = (maxAxis + 1) % 3;
        medAxis = 3 - maxAxis - minAxis;
        s /= btScalar(10216);
        if (((medAxis + 1) % 3) != maxAxis) s *= -1;
        scaling = s;
        for (int i = 0; i < 3; ++i)
            if (s[i] != 0) s[i] = btScalar(1) / s[i];
        inverse = s;
        center = (lo + hi) * btScalar(0.5);
    }

    std::array<std::int64_t, 3> Snap(const glm::vec3& v) const {
        btVector3 p(v.x, v.y, v.z);
        p = (p - center) * inverse;
        return {static_cast<std::int32_t>(p[medAxis]), static_cast<std::int32_t>(p[maxAxis]),
                static_cast<std::int32_t>(p[minAxis])};
    }

    glm::vec3 Unsnap(const std::array<std::int64_t, 3>& g) const {
        btVector3 p(0, 0, 0);
        p[medAxis] = btScalar(static_cast<std::int32_t>(g[0]));
        p[maxAxis] = btScalar(static_cast<std::int32_t>(g[1]));
        p[minAxis] = btScalar(static_cast<std::int32_t>(g[2]));
        const btVector3 out = p * scaling + center;
        return {out.x(), out.y(), out.z()};
    }
};

using Cell = std::array<std::int64_t, 3>;

// The snapped points, kept on the stack (a hull is reduced for every new collider).
struct Cells {
    std::array<Cell, ConvexHullReducer::kMaxQuickPoints> at;
    std::size_t count = 0;
    std::size_t size() const { return count; }
    const Cell& operator[](std::size_t i) const { return at[i]; }
    void push_back(const Cell& c) { at[count++] = c; }
    const Cell* begin() const { return at.data(); }
    const Cell* end() const { return at.data() + count; }
};

// Nearest whole number, halves away from zero (the witness only needs to be close).
std::int64_t Round(double v) {
    return static_cast<std::int64_t>(v < 0.0 ? v - 0.5 : v + 0.5);
}

std::int64_t Dot(const Cell& a, const Cell& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Cell Sub(const Cell& a, const Cell& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Cell Cross(const Cell& a, const Cell& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Looks for a direction in which point i is strictly ahead of every other, starting from the
// guess d: where some point is not behind, d turns towards i and away from it (a perceptron,
// which finds such a direction whenever one exists and the turns do not run out). The
// direction is rounded to whole numbers before each check, so the verdict "ahead" is exact.
bool StrictlyAhead(const Cells& g, std::size_t i, double d[3]) {
    constexpr int kTurns = 16;
    const double guess = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(guess > 0.0) || !std::isfinite(guess)) return false;
    for (int a = 0; a < 3; ++a) d[a] /= guess;
    for (int turn = 0;; ++turn) {
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(length > 0.0)) return false;
        Cell dir;
        for (int a = 0; a < 3; ++a)
            dir[a] = Round(d[a] / length * 1048576.0);
        const std::int64_t ahead = Dot(dir, g[i]);
        std::size_t worst = i;
        std::int64_t worstLead = 0;
        for (std::size_t j = 0; j < g.size(); ++j) {
            if (j == i) continue;
            const std::int64_t lead = ahead - Dot(dir, g[j]);
            if (lead <= worstLead && (worst == i || lead < worstLead)) {
                worst = j;
                worstLead = lead;
            }
        }
        if (worst == i) return true;
        if (turn == kTurns) return false;
        const Cell away = Sub(g[i], g[worst]);
        const double awayLength = std::sqrt(static_cast<double>(Dot(away, away)));
        if (!(awayLength > 0.0)) return false;  // a repeated point
        for (int a = 0; a < 3; ++a)
            d[a] += static_cast<double>(away[a]) / awayLength;
    }
}

// True when some point lies off the plane of the first three that span one (the set is solid).
bool Solid(const Cells& g) {
    const Cell& a = g[0];
    const Cell ab = Sub(g[1], a);  // points are distinct once each is a strict corner
    for (std::size_t c = 2; c < g.size(); ++c) {
        const Cell normal = Cross(ab, Sub(g[c], a));
        if (normal == Cell{0, 0, 0}) continue;
        for (std::size_t d = c + 1; d < g.size(); ++d)
            if (Dot(normal, Sub(g[d], a)) != 0) return true;
        return false;
    }
    return false;
}

}  // namespace

bool ConvexHullReducer::TryAllCorners(const std::vector<glm::vec3>& points,
                                      std::vector<glm::vec3>& corners) {
    const std::size_t n = points.size();
    if (n < 4 || n > kMaxQuickPoints) return false;
    for (const glm::vec3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    const HullGrid grid(points);
    Cells g;
    Cell sum{0, 0, 0};
    for (const glm::vec3& p : points) {
        g.push_back(grid.Snap(p));
        for (int k = 0; k < 3; ++k) sum[k] += g[g.size() - 1][k];
    }
    // A point is a corner of the hull when some direction finds it strictly ahead of all the
    // others. The first guess is the direction from the centroid, measured in the frame where
    // the points' spread is the same along every axis: it does for most box-like sets, however
    // sheared or tapered (a strip on a slope). A guess that fails is turned a few times; one
    // that still fails only sends the set to Bullet.
    const double count = static_cast<double>(n);
    double mean[3];
    for (int k = 0; k < 3; ++k) mean[k] = static_cast<double>(sum[k]) / count;
    double cov[3][3] = {};
    for (const Cell& c : g)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                cov[a][b] += (static_cast<double>(c[a]) - mean[a]) *
                             (static_cast<double>(c[b]) - mean[b]);
    double inv[3][3];
    for (int a = 0; a < 3; ++a) {
        const int a1 = (a + 1) % 3, a2 = (a + 2) % 3;
        for (int b = 0; b < 3; ++b) {
            const int b1 = (b + 1) % 3, b2 = (b + 2) % 3;
            inv[b][a] = cov[a1][b1] * cov[a2][b2] - cov[a1][b2] * cov[a2][b1];
        }
    }
    const double det = cov[0][0] * inv[0][0] + cov[0][1] * inv[1][0] + cov[0][2] * inv[2][0];
    if (!(std::abs(det) > 0.0) || !std::isfinite(det)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        double d[3];
        for (int a = 0; a < 3; ++a) {
            d[a] = 0.0;
            for (int b = 0; b < 3; ++b)
                d[a] += inv[a][b] * (static_cast<double>(g[i][b]) - mean[b]);
        }
        if (!StrictlyAhead(g, i, d)) return false;
    }
    if (!Solid(g)) return false;
    corners.clear();
    corners.reserve(n);
    for (const Cell& c : g) corners.push_back(grid.Unsnap(c));
    return true;
}

std::vector<glm::vec3> ConvexHullReducer::BulletCorners(const std::vector<glm::vec3>& points) {
    std::vector<glm::vec3> corners;
    if (points.empty()) return corners;
    std::vector<btVector3> in;
    in.reserve(points.size());
    for (const glm::vec3& p : points) in.emplace_back(p.x, p.y, p.z);
    btConvexHullComputer hull;
    hull.compute(&in[0].getX(), sizeof(btVector3), static_cast<int>(in.size()), 0, 0);
    corners.reserve(static_cast<std::size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
        corners.emplace_back(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    return corners;
}

}  // namespace engine
