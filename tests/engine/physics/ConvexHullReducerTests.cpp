// The quick hull reduction must give exactly the corners Bullet's reduction keeps (on Bullet's
// grid, bit for bit, as a set), and must hand anything it cannot prove to Bullet.

#include "engine/physics/ConvexHullReducer.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using engine::ConvexHullReducer;

namespace {

// Puts points in the order of their raw bytes, so two lists with the same corners in different
// orders become the same sequence. The order has no geometric meaning; it only has to be the same
// for both lists. The argument is a copy, so the caller's list keeps its order.
std::vector<glm::vec3> Sorted(std::vector<glm::vec3> v) {
    std::sort(v.begin(), v.end(), [](const glm::vec3& a, const glm::vec3& b) {
        return std::memcmp(&a, &b, sizeof a) < 0;
    });
    return v;
}

// Stricter than comparing floats: 0.0 and -0.0 count as different here. The sizes are compared
// first, so memcmp never reads past the shorter list.
bool SameBits(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

// A road collision strip as the spline road makes it: two cross-sections (left/right, top and
// a thickness below), each with its own heading, slope and bank, often sharper than the shipped
// roads (a few then have a point inside).
std::vector<glm::vec3> Strip(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const glm::vec3 start(u(rng) * 40.0f, u(rng) * 5.0f, u(rng) * 80.0f);
    // With u between -1 and 1, the width runs from 1 to 7, the thickness from 0.2 to 0.8 and the
    // length from 0.6 to 5.6.
    const float width = 4.0f + 3.0f * u(rng);
    const float thickness = 0.2f + 0.3f * (u(rng) + 1.0f);
    const float length = 0.6f + 2.5f * (u(rng) + 1.0f);
    float heading = u(rng) * 3.1f, slope = u(rng) * 0.3f;
    std::vector<glm::vec3> points;
    glm::vec3 at = start;
    for (int end = 0; end < 2; ++end) {
        // Heading and slope carry over from one end to the next and drift a little, while the bank
        // is drawn afresh for each end. That difference is what twists the strip.
        const glm::quat frame = glm::angleAxis(heading, glm::vec3(0, 1, 0)) *
                                glm::angleAxis(slope, glm::vec3(1, 0, 0)) *
                                glm::angleAxis(u(rng) * 0.15f, glm::vec3(0, 0, 1));
        const glm::vec3 half = frame * glm::vec3(width * 0.5f, 0, 0);
        const glm::vec3 down = frame * glm::vec3(0, thickness, 0);
        for (const glm::vec3& p : {at - half, at + half, at - half - down, at + half - down})
            points.push_back(p);
        // The step to the second end follows the first end's own forward axis, so it has to come
        // before the heading and slope change.
        at += frame * glm::vec3(0, 0, length);
        heading += u(rng) * 0.25f;
        slope += u(rng) * 0.2f;
    }
    return points;
}

}  // namespace

TEST(ConvexHullReducerTests, StripsAndBoxesAreAllCornersExactlyAsBulletKeepsThem) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<std::vector<glm::vec3>> sets;
    for (int i = 0; i < 400; ++i) sets.push_back(Strip(rng));
    for (int i = 0; i < 100; ++i) {  // rotated, stretched boxes, at times far from the origin
        // The last component stays at 0.5 or more, so the quaternion is never close to zero length
        // and can be normalized.
        const glm::quat r = glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng) + 1.5f));
        const glm::vec3 size(0.05f + 9.0f * (u(rng) + 1.0f), 0.05f + (u(rng) + 1.0f),
                             0.05f + 3.0f * (u(rng) + 1.0f));
        // Odd boxes stay within a unit of the origin on each axis, even ones go out to 5000. Out
        // there floats are about 0.0005 apart, so the corners of a box only 0.05 thick are visibly
        // rounded.
        const glm::vec3 centre = glm::vec3(u(rng), u(rng), u(rng)) * (i % 2 ? 1.0f : 5000.0f);
        std::vector<glm::vec3> box;
        for (int c = 0; c < 8; ++c)
            box.push_back(centre + r * (size * glm::vec3(c & 1 ? 0.5f : -0.5f,
                                                         c & 2 ? 0.5f : -0.5f,
                                                         c & 4 ? 0.5f : -0.5f)));
        sets.push_back(box);
    }
    sets.push_back({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});  // a tetrahedron

    // Of the 501 sets, allCorners counts those where Bullet keeps every point, and quick those the
    // fast path answered. If Bullet kept all points of 480 sets, at least 480 * 97 / 100 = 465
    // would have to be answered quickly.
    int allCorners = 0, quick = 0;
    for (const std::vector<glm::vec3>& points : sets) {
        const std::vector<glm::vec3> bullet = ConvexHullReducer::BulletCorners(points);
        if (bullet.size() == points.size()) ++allCorners;
        std::vector<glm::vec3> corners;
        // Declining is allowed for a single set; the ratio after the loop limits how often it may
        // happen.
        if (!ConvexHullReducer::TryAllCorners(points, corners)) continue;
        ++quick;
        EXPECT_TRUE(SameBits(Sorted(corners), Sorted(bullet)));
    }
    // A corner that is barely one (a strongly twisted strip) may be left to Bullet; the road's
    // ordinary strips and boxes must not be.
    EXPECT_GE(quick, allCorners * 97 / 100);
}

TEST(ConvexHullReducerTests, SetsThatAreNotAllCornersGoToBullet) {
    // With a side of 2, the midpoints are whole numbers: (1,1,1) lies inside, (1,1,2) on a face
    // and (1,0,0) on an edge.
    const std::vector<glm::vec3> cube = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0},
                                         {0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2}};
    // Each call starts from a fresh copy of the cube, so a case differs from a valid all-corner
    // set only by its extra points.
    auto with = [&](std::vector<glm::vec3> extra) {
        std::vector<glm::vec3> v = cube;
        v.insert(v.end(), extra.begin(), extra.end());
        return v;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
    };
    const std::vector<Case> cases = {
        {"a point inside", with({{1, 1, 1}})},
        {"a point on a face", with({{1, 1, 2}})},
        {"a point on an edge", with({{1, 0, 0}})},
        {"a repeated corner", with({{2, 2, 2}})},
        {"two corners on one grid step", with({{2, 2, 2.00001f}})},
        {"flat", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {3, 1, 0}}},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"not finite", with({{nan, 0, 0}})},
        {"too many", std::vector<glm::vec3>(ConvexHullReducer::kMaxQuickPoints + 1)},
    };
    for (const Case& c : cases) {
        // The list starts with a leftover point, as a reused one might. Only the return value is
        // checked, so nothing is promised about the contents after a refusal.
        std::vector<glm::vec3> corners{{9, 9, 9}};
        EXPECT_FALSE(ConvexHullReducer::TryAllCorners(c.points, corners)) << c.name;
    }
}

TEST(ConvexHullReducerTests, RandomCloudsAgreeWithBulletWheneverTheQuickPathAnswers) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int answered = 0;
    for (int i = 0; i < 2000; ++i) {
        // Sizes cycle from 4, the fewest points that can enclose a volume, up to 12. Larger clouds
        // are more likely to have a point inside, which the quick path must decline.
        std::vector<glm::vec3> points(4 + i % 9);
        for (glm::vec3& p : points) p = glm::vec3(u(rng), u(rng) * 0.3f, u(rng) * 2.0f);
        std::vector<glm::vec3> corners;
        if (!ConvexHullReducer::TryAllCorners(points, corners)) continue;
        ++answered;
        EXPECT_TRUE(SameBits(Sorted(corners), Sorted(ConvexHullReducer::BulletCorners(points))));
    }
    // Without this floor the test would also pass if the quick path declined every cloud.
    EXPECT_GT(answered, 200);
}
