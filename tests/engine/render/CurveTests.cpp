/*
 * Checks the sampling of animation curves, colour gradients and transform clip curves against
 * values worked out by hand or by a second route. The cases centre on the edges: times outside the
 * keys, empty or single-key data, steps, and times that jump about. The last test runs the same
 * curve with and without cached help and demands identical bits.
 */
#include "engine/render/AnimationClip.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

using namespace engine;

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondKeys) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t, expected;
    };
    // The wrap mode is a public field set after construction, so the looping curves are built here
    // and then copied into the table.
    AnimationCurve looped = AnimationCurve::Linear(0, 0, 1, 1);
    looped.postWrapMode = CurveWrapMode::Loop;
    AnimationCurve pingPong = AnimationCurve::Linear(0, 0, 1, 1);
    pingPong.postWrapMode = CurveWrapMode::PingPong;
    // Worked values: the linear middle is 2 + (6 - 2) * 0.5 = 4, and the ease at 0.1 is 3 * 0.01 -
    // 2 * 0.001 = 0.028. Past the end, 1.25 loops to 0.25, while ping-pong runs back to 0.75.
    // Infinite tangents hold the left key's value until the next key.
    const Case cases[] = {
        {"linear middle", AnimationCurve::Linear(0, 2, 2, 6), 1.0f, 4.0f},
        {"clamped before", AnimationCurve::Linear(0, 2, 2, 6), -1.0f, 2.0f},
        {"clamped after", AnimationCurve::Linear(0, 2, 2, 6), 5.0f, 6.0f},
        {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        {"ease in-out starts flat", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
        {"stepped", AnimationCurve{{0, 1, 0, kInf}, {1, 3, kInf, 0}}, 0.9f, 1.0f},
        {"loop", looped, 1.25f, 0.25f},
        {"ping-pong", pingPong, 1.25f, 0.75f},
        {"empty", AnimationCurve{}, 3.0f, 0.0f},
        {"one key", AnimationCurve{Keyframe{0.5f, 7.0f, 0.0f, 0.0f}}, -3.0f, 7.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-3f) << c.what;
}

TEST(AnimationCurveTest, AddKeyKeepsOrderAndSmoothness) {
    AnimationCurve bulge;
    bulge.AddKey(1.0f, 0.0f);
    bulge.AddKey(0.0f, 0.0f);
    // Keys arrive as 1, 0, 0.5, yet the returned index is the place in time order, which is 1 for
    // the middle key.
    EXPECT_EQ(bulge.AddKey(0.5f, 1.0f), 1);
    EXPECT_EQ(bulge.AddKey({0.5f, 2.0f}), -1) << "one key per time";
    // The refused duplicate had the value 2, so reading 1 here shows that the existing key was
    // kept.
    EXPECT_NEAR(bulge.Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_GT(bulge.Evaluate(0.25f), 0.4f);
    EXPECT_NEAR(bulge.Evaluate(0.25f), bulge.Evaluate(0.75f), 1e-5f);
}

TEST(GradientTest, ColourAndAlphaKeysBlendIndependently) {
    Gradient g({{{1, 0, 0}, 0.0f}, {{0, 1, 0}, 0.5f}, {{0, 0, 1}, 1.0f}},
               {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // At 0.25 the colour is halfway from red to green, as the green key is at 0.5. Alpha has its
    // own keys at 0 and 1, so it is only a quarter of the way down, at 0.75.
    const glm::vec4 quarter = g.Evaluate(0.25f);
    EXPECT_NEAR(quarter.x, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.y, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.w, 0.75f, 1e-5f);
    EXPECT_EQ(g.Evaluate(2.0f), glm::vec4(0, 0, 1, 0));
    g.mode = GradientMode::Fixed;
    // Fixed mode takes the next key at or after the time without blending: green from 0.5 and
    // alpha 0 from 1.0.
    EXPECT_EQ(g.Evaluate(0.25f), glm::vec4(0, 1, 0, 0.0f));
    EXPECT_EQ(Gradient().Evaluate(0.3f), glm::vec4(1.0f)) << "no keys: white";
}

// A clip's curve sampled through a kept segment hint and precomputed slopes must give exactly
// the values of a fresh search, whether time moves forward, jumps back or skips segments.
TEST(TransformCurveTest, SegmentHintAndSlopesGiveTheFreshValues) {
    TransformCurve curve{"Arm",
                         AnimatedProperty::LocalEulerAngles,
                         {{0.0f, {0, 0, 0}},
                          {0.25f, {40, 5, 0}},
                          {0.5f, {0, -3, 0}},
                          {0.75f, {-40, 5, 0}},
                          {1.0f, {0, 0, 0}}},
                         CurveInterpolation::Smooth};
    const std::vector<glm::vec3> slopes = curve.Slopes();
    std::size_t hint = 0;
    // The order matters because hint carries over between passes: 0.3 to 0.9 skips a segment, 0.9
    // to 0.05 goes back, 0.25 and 1.0 land on keys, and -1.0 lies before the first.
    for (float t : {0.1f, 0.2f, 0.3f, 0.9f, 0.05f, 0.26f, 0.25f, 1.0f, 0.6f, -1.0f, 0.7f}) {
        std::size_t fresh = 0;
        const glm::vec3 expected = curve.Evaluate(t, {}, fresh);
        const glm::vec3 got = curve.Evaluate(t, slopes, hint);
        // Comparing bytes is stricter than ==, which would accept 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << "t " << t;
        EXPECT_EQ(got, curve.Evaluate(t)) << "t " << t;
    }
    // A NaN compares false with every key time, so a search by comparison needs a defined result
    // for it.
    EXPECT_EQ(curve.Evaluate(std::nanf("")), glm::vec3(0, 0, 0)) << "no number: the first key";
}
