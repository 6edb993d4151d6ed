/*
 * Checks that a seed fixes both the raw outputs and the numbers mapped from them, and that ranges
 * and shapes keep their bounds. Drawing advances the generator, so sequence comparisons start from
 * a fresh or reseeded one. The seeds are constants, so the statistical checks do not vary from run
 * to run.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <climits>
#include <set>
#include <vector>

using engine::Random;

namespace {

// Takes the generator by reference, so the caller's copy moves on by n outputs.
std::vector<std::uint32_t> Draw(Random& r, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.NextUInt());
    return out;
}

}  // namespace

// Recorded runs replay only if the generator is bit-for-bit the published PCG32: its reference
// output for seed 42 on stream 54.
TEST(Random, MatchesThePcg32ReferenceSequence) {
    Random r(42);
    EXPECT_EQ(Draw(r, 6), (std::vector<std::uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                                      0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

// The mappings are part of what a seed reproduces, so they are pinned too (values worked out
// independently from the algorithm).
TEST(Random, MappingsArePinnedForASeed) {
    Random r(7);
    std::vector<int> ints;
    for (int i = 0; i < 10; ++i) ints.push_back(r.Range(-10, 10));
    EXPECT_EQ(ints, (std::vector<int>{-7, -2, 3, 0, -10, 9, -4, 3, 5, 9}));
    // Back to the start of the sequence; otherwise the floats would depend on the ten integer
    // draws above.
    r.Seed(7);
    EXPECT_FLOAT_EQ(r.Value(), 0.6419178247451782f);
    EXPECT_FLOAT_EQ(r.Value(), 0.42264553904533386f);
}

TEST(Random, SeedRestartsAndDifferentSeedsDiffer) {
    Random a(123), b(124);
    const auto first = Draw(a, 50);
    EXPECT_NE(first, Draw(b, 50));
    a.Seed(123);
    EXPECT_EQ(first, Draw(a, 50));

    // The global generator is shared state and stays reseeded and advanced after this test.
    Random::Global().Seed(99);
    Random fresh(99);
    EXPECT_EQ(Draw(Random::Global(), 20), Draw(fresh, 20));
}

TEST(Random, IntRangeCoversExactlyTheHalfOpenRange) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));

    seen.clear();
    // The first bound is included and the second excluded in either order, so 5 turns up and 2
    // does not.
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(5, 2));  // mirrored: (2, 5]
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));

    EXPECT_EQ(r.Range(4, 4), 4);
    for (int i = 0; i < 1000; ++i) {
        // INT_MAX - INT_MIN is 4294967295, which overflows a signed int.
        const int v = r.Range(INT_MIN, INT_MAX);  // span that needs 32 bits
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangeAndValueStayInsideBothEnds) {
    Random r(2);
    double sum = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float f = r.Range(-3.5f, 2.0f);
        ASSERT_GE(f, -3.5f);
        ASSERT_LE(f, 2.0f);
        const float g = r.Range(10.0f, 9.0f);  // reversed order
        ASSERT_GE(g, 9.0f);
        ASSERT_LE(g, 10.0f);
    }
    // The mean of 5000 uniform draws has a standard error of about 0.004, so 0.02 leaves roughly
    // five of them.
    EXPECT_NEAR(sum / 5000, 0.5, 0.02);
    EXPECT_EQ(r.Range(1.25f, 1.25f), 1.25f);
}

TEST(Random, SpherePointsAndCirclePoints) {
    Random r(3);
    glm::vec3 sumInside(0.0f), sumOn(0.0f);
    glm::vec2 sumCircle(0.0f);
    for (int i = 0; i < 4000; ++i) {
        const glm::vec3 inside = r.InsideUnitSphere();
        ASSERT_LE(glm::length(inside), 1.0f + 1e-6f);
        const glm::vec3 on = r.OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        const glm::vec2 circle = r.InsideUnitCircle();
        ASSERT_LE(glm::length(circle), 1.0f + 1e-6f);
        sumInside += inside;
        sumOn += on;
        sumCircle += circle;
    }
    // Uniform over a symmetric shape: the mean is near the centre on every axis.
    for (int axis = 0; axis < 3; ++axis) {
        // Per-axis standard errors over 4000 points are below 0.01 for all three shapes, well
        // inside 0.05.
        EXPECT_NEAR(sumInside[axis] / 4000, 0.0f, 0.05f);
        EXPECT_NEAR(sumOn[axis] / 4000, 0.0f, 0.05f);
    }
    EXPECT_NEAR(sumCircle.x / 4000, 0.0f, 0.05f);
    EXPECT_NEAR(sumCircle.y / 4000, 0.0f, 0.05f);
}
