#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondKeys) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t, expected;
    };
    AnimationCurve looped = AnimationCurve::Linear(0, 0, 1, 1);
    looped.postWrapMode = CurveWrapMode::Loop;
    AnimationCurve pingPong = AnimationCurve::Linear(0, 0, 1, 1);
    pingPong.postWrapMode = CurveWrapMode::PingPong;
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
    EXPECT_EQ(bulge.AddKey(0.5f, 1.0f), 1);
    EXPECT_EQ(bulge.AddKey({0.5f, 2.0f}), -1) << "one key per time";
    EXPECT_NEAR(bulge.Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_GT(bulge.Evaluate(0.25f), 0.4f);
    EXPECT_NEAR(bulge.Evaluate(0.25f), bulge.Evaluate(0.75f), 1e-5f);
}

TEST(GradientTest, ColourAndAlphaKeysBlendIndependently) {
    Gradient g({{{1, 0, 0}, 0.0f}, {{0, 1, 0}, 0.5f}, {{0, 0, 1}, 1.0f}},
               {{1.0f, 0.0f}, {0.0f, 1.0f}});
    const glm::vec4 quarter = g.Evaluate(0.25f);
    EXPECT_NEAR(quarter.x, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.y, 0.5f, 1e-5f);
    EXPECT_NEAR(quarter.w, 0.75f, 1e-5f);
    EXPECT_EQ(g.Evaluate(2.0f), glm::vec4(0, 0, 1, 0));
    g.mode = GradientMode::Fixed;
    EXPECT_EQ(g.Evaluate(0.25f), glm::vec4(0, 1, 0, 0.0f));
    EXPECT_EQ(Gradient().Evaluate(0.3f), glm::vec4(1.0f)) << "no keys: white";
}
