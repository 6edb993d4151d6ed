#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineComputer.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>
#include <vector>

using namespace engine;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<SplinePoint> Points(std::initializer_list<glm::vec3> positions, float size = 2.0f) {
    std::vector<SplinePoint> out;
    for (const glm::vec3& p : positions) out.emplace_back(p, size);
    return out;
}

// Points on a circle of the given radius around the origin in the XZ plane, from angle 0
// (on +X) toward +Z, every step radians.
std::vector<SplinePoint> Arc(float radius, float step, int count) {
    std::vector<SplinePoint> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(glm::vec3(radius * std::cos(step * i), 0.0f, radius * std::sin(step * i)));
    return out;
}

Spline MakeSpline(const std::vector<SplinePoint>& points,
                  Spline::Type type = Spline::Type::CatmullRom, bool closed = false) {
    Spline s;
    s.SetType(type);
    s.SetClosed(closed);
    EXPECT_TRUE(s.SetPoints(points));
    return s;
}

void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Forward, up and right are unit, mutually perpendicular, right = up × forward, and the
// rotation maps the base axes onto them.
void ExpectOrthonormalFrame(const SplineSample& s) {
    EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s.up), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s.right), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(s.forward, s.up), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(s.forward, s.right), 0.0f, 1e-4f);
    ExpectVecNear(glm::cross(s.up, s.forward), s.right, 1e-4f);
    ExpectVecNear(s.rotation * glm::vec3(0, 0, 1), s.forward, 1e-4f);
    ExpectVecNear(s.rotation * glm::vec3(0, 1, 0), s.up, 1e-4f);
}

}  // namespace

TEST(SplineTest, StraightLineLengthTravelEvaluateAndProject) {
    // Uneven spacing makes the curve's parameter speed vary; distances must still be exact.
    const Spline s = MakeSpline(Points({{0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, 10}}));
    EXPECT_NEAR(s.length(), 10.0f, 1e-3f);
    EXPECT_NEAR(s.CalculateLength(0.2, 0.7), 5.0f, 1e-3f);
    EXPECT_NEAR(s.CalculateLength(0.7, 0.2), 5.0f, 1e-3f);

    for (float d : {0.5f, 2.5f, 5.0f, 7.25f, 9.9f}) {
        const double p = s.Travel(0.0, d);
        EXPECT_NEAR(p, d / 10.0, 1e-4);
        const SplineSample sample = s.Evaluate(p);
        ExpectVecNear(sample.position, {0, 0, d}, 1e-4f);
        ExpectVecNear(sample.forward, {0, 0, 1}, 1e-4f);
        ExpectVecNear(sample.right, {1, 0, 0}, 1e-4f);
        ExpectVecNear(sample.up, {0, 1, 0}, 1e-4f);
        EXPECT_FLOAT_EQ(sample.size, 2.0f);
        EXPECT_DOUBLE_EQ(sample.percent, p);
    }

    const SplineSample nearest = s.Project({3.0f, 1.0f, 7.0f});
    EXPECT_NEAR(nearest.percent, 0.7, 1e-4);
    ExpectVecNear(nearest.position, {0, 0, 7}, 1e-3f);
    EXPECT_NEAR(s.Project({0, 0, -5}).percent, 0.0, 1e-9);
    EXPECT_NEAR(s.Project({0, 0, 50}).percent, 1.0, 1e-9);
    // Only the asked range is searched, in either order.
    EXPECT_NEAR(s.Project({0, 0, 9}, 0.1, 0.5).percent, 0.5, 1e-6);
    EXPECT_NEAR(s.Project({0, 0, 1}, 0.8, 0.4).percent, 0.4, 1e-6);
}

TEST(SplineTest, TravelBothDirectionsClampsToTheEnds) {
    const Spline s = MakeSpline(Points({{0, 0, 0}, {0, 0, 10}}));
    struct Case {
        double from;
        float distance;
        Spline::Direction direction;
        double expected;
    } cases[] = {
        {0.5, 2.0f, Spline::Direction::Forward, 0.7},
        {0.5, 2.0f, Spline::Direction::Backward, 0.3},
        {0.9, 5.0f, Spline::Direction::Forward, 1.0},
        {0.1, 5.0f, Spline::Direction::Backward, 0.0},
        {0.5, -2.0f, Spline::Direction::Forward, 0.3},
        {1.0, 3.0f, Spline::Direction::Backward, 0.7},
        {-1.0, 1.0f, Spline::Direction::Forward, 0.1},
        {2.0, 0.0f, Spline::Direction::Forward, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(s.Travel(c.from, c.distance, c.direction), c.expected, 1e-6)
            << "from " << c.from << " distance " << c.distance;
    }
}

TEST(SplineTest, CircleArcMatchesTheAnalyticCircle) {
    constexpr float kRadius = 10.0f;
    const float step = glm::radians(10.0f);
    const Spline s = MakeSpline(Arc(kRadius, step, 10));  // a quarter circle, 0..90 degrees
    const float analytic = kRadius * glm::half_pi<float>();
    EXPECT_NEAR(s.length(), analytic, analytic * 1e-3f);

    // Away from the open ends, where the end conditions bend the curve off the circle.
    for (float degrees : {15.0f, 30.0f, 45.0f, 77.0f}) {
        const float angle = glm::radians(degrees);
        const glm::vec3 onCircle(kRadius * std::cos(angle), 0.0f, kRadius * std::sin(angle));
        const SplineSample sample = s.Evaluate(s.Travel(0.0, kRadius * angle));
        ExpectVecNear(sample.position, onCircle, 0.02f);
        // The tangent of a circle is perpendicular to its radius and runs counter-clockwise.
        ExpectVecNear(sample.forward, {-std::sin(angle), 0.0f, std::cos(angle)}, 2e-3f);
        ExpectOrthonormalFrame(sample);

        // A point outside the circle projects to the circle point on the same ray.
        const SplineSample projected = s.Project(onCircle * 1.8f + glm::vec3(0, 3, 0));
        EXPECT_NEAR(projected.percent, degrees / 90.0, 1e-3);
        // The nearest point is a true foot: the offset to it is square to the curve.
        const glm::vec3 offset =
            glm::normalize(onCircle * 1.8f + glm::vec3(0, 3, 0) - projected.position);
        EXPECT_NEAR(glm::dot(offset, projected.forward), 0.0f, 1e-3f);
        EXPECT_NEAR(s.CalculateLength(0.0, projected.percent), kRadius * angle, 0.02f);
    }
}

TEST(SplineTest, ClosedCircleLoopsBackToItsStart) {
    const float step = glm::two_pi<float>() / 24.0f;
    const Spline s = MakeSpline(Arc(5.0f, step, 24), Spline::Type::CatmullRom, true);
    EXPECT_NEAR(s.length(), glm::two_pi<float>() * 5.0f, 0.01f);
    ExpectVecNear(s.EvaluatePosition(0.0), {5, 0, 0}, 1e-4f);
    ExpectVecNear(s.EvaluatePosition(1.0), {5, 0, 0}, 1e-3f);
    ExpectVecNear(s.EvaluatePosition(0.5), {-5, 0, 0}, 1e-2f);
    EXPECT_NEAR(s.GetPointPercent(6), 0.25, 1e-4);
}

TEST(SplineTest, LinearTypeRunsStraightBetweenPoints) {
    const Spline s = MakeSpline(Points({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}), Spline::Type::Linear);
    EXPECT_NEAR(s.length(), 20.0f, 1e-4f);
    EXPECT_NEAR(s.GetPointPercent(1), 0.5, 1e-6);
    ExpectVecNear(s.EvaluatePosition(0.5), {0, 0, 10}, 1e-4f);
    ExpectVecNear(s.EvaluatePosition(0.25), {0, 0, 5}, 1e-4f);
    ExpectVecNear(s.Evaluate(0.75).forward, {1, 0, 0}, 1e-5f);
    ExpectVecNear(s.Evaluate(0.75).right, {0, 0, -1}, 1e-5f);
    // Catmull-Rom through the same points rounds the corner but still passes through it.
    const Spline smooth = MakeSpline(Points({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}));
    ExpectVecNear(smooth.EvaluatePosition(smooth.GetPointPercent(1)), {0, 0, 10}, 1e-3f);
    EXPECT_GT(smooth.length(), 20.0f);  // the smooth curve overshoots a little into the turn
}

TEST(SplineTest, FramesFollowPointNormalsAndInterpolateSize) {
    std::vector<SplinePoint> points = Points({{0, 0, 0}, {0, 0, 10}});
    points[0].normal = {0, 1, 0};
    points[1].normal = {1, 1, 0};  // banked at the end
    points[0].size = 2.0f;
    points[1].size = 6.0f;
    const Spline s = MakeSpline(points);
    const SplineSample start = s.Evaluate(0.0), end = s.Evaluate(1.0), mid = s.Evaluate(0.5);
    ExpectVecNear(start.up, {0, 1, 0}, 1e-5f);
    ExpectVecNear(end.up, glm::normalize(glm::vec3(1, 1, 0)), 1e-5f);
    ExpectOrthonormalFrame(mid);
    EXPECT_NEAR(mid.size, 4.0f, 1e-3f);

    // Straight up along the normal: the frame still has to be usable.
    const Spline vertical = MakeSpline(Points({{0, 0, 0}, {0, 10, 0}}));
    const SplineSample up = vertical.Evaluate(0.5);
    ExpectVecNear(up.forward, {0, 1, 0}, 1e-5f);
    ExpectOrthonormalFrame(up);
}

TEST(SplineTest, EditingPointsRebuildsOnTheNextQuery) {
    Spline s = MakeSpline(Points({{0, 0, 0}, {0, 0, 10}}));
    EXPECT_NEAR(s.length(), 10.0f, 1e-4f);
    const std::uint32_t version = s.buildVersion();
    SplinePoint last = s.points()[1];
    last.position.z = 25.0f;
    ASSERT_TRUE(s.SetPoint(1, last));
    EXPECT_NEAR(s.length(), 25.0f, 1e-4f);
    EXPECT_GT(s.buildVersion(), version);
    // Index == count appends.
    ASSERT_TRUE(s.SetPoint(2, SplinePoint({0, 0, 30})));
    EXPECT_EQ(s.pointCount(), 3);
    EXPECT_NEAR(s.length(), 30.0f, 1e-3f);
}

// Evaluate keeps its last answers; any change of the curve must drop them. Each edit below is
// followed by asking the same percents again, more of them than the spline keeps, so a stale
// answer or a mixed-up slot shows.
TEST(SplineTest, RepeatedEvaluationsFollowEveryEditOfTheCurve) {
    Spline s = MakeSpline(Points({{0, 0, 0}, {0, 0, 10}}));
    const double percents[] = {0.0, 0.25, 0.5, 0.75, 1.0, 0.5, 0.0};
    auto expectAlong = [&](float length, float size) {
        for (double p : percents) {
            const SplineSample sample = s.Evaluate(p);
            ExpectVecNear(sample.position, {0, 0, static_cast<float>(p) * length}, 1e-4f);
            EXPECT_NEAR(sample.size, size, 1e-6f);
            EXPECT_EQ(sample.percent, p);
        }
    };
    expectAlong(10.0f, 2.0f);
    expectAlong(10.0f, 2.0f);
    SplinePoint last = s.points()[1];
    last.position.z = 20.0f;
    ASSERT_TRUE(s.SetPoint(1, last));
    expectAlong(20.0f, 2.0f);
    ASSERT_TRUE(s.SetPoints(Points({{0, 0, 0}, {0, 0, 40}}, 3.0f)));
    expectAlong(40.0f, 3.0f);
    // Negative zero is its own percent: the answer carries the percent it was asked for.
    EXPECT_TRUE(std::signbit(s.Evaluate(-0.0).percent));
    EXPECT_FALSE(std::signbit(s.Evaluate(0.0).percent));
}

// A scene with one spline object, for the component's world-space behaviour.
class SplineComputerTest : public ::testing::Test {
protected:
    World world;
    GameObject* object = world.scene().CreateGameObject("Road");
    SplineComputer* spline = object->AddComponent<SplineComputer>();
};

TEST_F(SplineComputerTest, PointsAreWorldSpaceAndFollowTheTransform) {
    object->transform()->SetPosition({5, 0, 0});
    spline->SetPoints(Points({{5, 0, 0}, {5, 0, 10}, {5, 0, 20}}));
    ExpectVecNear(spline->GetPoint(1, SplineComputer::Space::Local).position, {0, 0, 10}, 1e-5f);
    EXPECT_NEAR(spline->CalculateLength(), 20.0f, 1e-3f);

    // Turn the object a quarter to the right and move it: the curve turns and moves with it.
    object->transform()->SetPositionAndRotation(
        {100, 2, 0}, glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    ExpectVecNear(spline->GetPointPosition(2), {120, 2, 0}, 1e-3f);
    ExpectVecNear(spline->GetPoints()[1].position, {110, 2, 0}, 1e-3f);
    const SplineSample mid = spline->Evaluate(0.5);
    ExpectVecNear(mid.position, {110, 2, 0}, 1e-3f);
    ExpectVecNear(mid.forward, {1, 0, 0}, 1e-4f);
    ExpectVecNear(mid.right, {0, 0, -1}, 1e-4f);
    EXPECT_NEAR(spline->CalculateLength(), 20.0f, 1e-3f);
    EXPECT_NEAR(spline->Project({115, 0, 3}).percent, 0.75, 1e-3);

    // Writing a world point stores it relative to the object.
    SplinePoint p = spline->GetPoint(2);
    p.position = {130, 2, 0};
    spline->SetPoint(2, p);
    ExpectVecNear(spline->GetPoint(2, SplineComputer::Space::Local).position, {0, 0, 30}, 1e-3f);
    EXPECT_NEAR(spline->CalculateLength(), 30.0f, 1e-3f);

    // A scaled parent stretches the curve.
    GameObject* parent = world.scene().CreateGameObject("Parent");
    object->transform()->SetParent(parent->transform(), false);
    object->transform()->SetLocalPosition({0, 0, 0});
    object->transform()->SetLocalRotation({1, 0, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    EXPECT_NEAR(spline->CalculateLength(), 60.0f, 1e-2f);
    ExpectVecNear(spline->EvaluatePosition(1.0), {0, 0, 60}, 1e-2f);
}

TEST_F(SplineComputerTest, ASampleAskedAgainAfterAMoveIsTheMovedOne) {
    spline->SetPoints(Points({{0, 0, 0}, {0, 0, 10}}));
    ExpectVecNear(spline->Evaluate(0.5).position, {0, 0, 5}, 1e-4f);
    object->transform()->SetPosition({3, 0, 0});
    ExpectVecNear(spline->Evaluate(0.5).position, {3, 0, 5}, 1e-4f);
    object->transform()->SetRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    const SplineSample turned = spline->Evaluate(0.5);
    ExpectVecNear(turned.position, {8, 0, 0}, 1e-4f);
    ExpectVecNear(turned.forward, {1, 0, 0}, 1e-4f);
}

TEST_F(SplineComputerTest, PiecesPlacedEndToEndJoin) {
    // The way road pieces are chained: each next piece goes to the previous one's exit pose.
    GameObject* second = world.scene().CreateGameObject("Road2");
    auto* next = second->AddComponent<SplineComputer>();
    const std::vector<SplinePoint> curve = Points({{0, 0, 0}, {0, 0, 10}, {5, 0, 20}});
    spline->SetPoints(curve, SplineComputer::Space::Local);
    next->SetPoints(curve, SplineComputer::Space::Local);
    const SplineSample exit = spline->Evaluate(1.0);
    second->transform()->SetPositionAndRotation(exit.position, exit.rotation);
    const SplineSample entry = next->Evaluate(0.0);
    ExpectVecNear(entry.position, exit.position, 1e-3f);
    ExpectVecNear(entry.forward, exit.forward, 1e-3f);
    EXPECT_NEAR(next->CalculateLength(), spline->CalculateLength(), 1e-3f);
}

TEST_F(SplineComputerTest, StretchingTheLastPointLikeARoadOrBelt) {
    spline->SetPoints(Points({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}));
    // Shorten by 4: move the last point to where travelling back from the end lands.
    std::vector<SplinePoint> points = spline->GetPoints();
    points.back().position =
        spline->EvaluatePosition(spline->Travel(1.0, 4.0f, SplineComputer::Direction::Backward));
    spline->SetPoints(points);
    EXPECT_NEAR(spline->CalculateLength(), 6.0f, 1e-3f);
    // Lengthen past the exit along its forward.
    const SplineSample exit = spline->Evaluate(1.0);
    SplinePoint last = spline->GetPoint(spline->pointCount() - 1);
    last.position = exit.position + exit.forward * 14.0f;
    spline->SetPoint(spline->pointCount() - 1, last);
    EXPECT_NEAR(spline->CalculateLength(), 20.0f, 1e-3f);
}

TEST_F(SplineComputerTest, TooFewOrCoincidentPointsGiveAZeroLengthCurve) {
    object->transform()->SetPosition({3, 0, 0});
    LogCapture log;
    // No points: everything answers at the object itself.
    EXPECT_EQ(spline->CalculateLength(), 0.0f);
    EXPECT_EQ(spline->Travel(0.5, 3.0f), 0.0);
    ExpectVecNear(spline->Evaluate(0.4).position, {3, 0, 0}, 1e-6f);
    EXPECT_TRUE(log.Contains("needs at least 2"));

    struct Case {
        const char* name;
        std::vector<SplinePoint> points;
        const char* logText;
    } cases[] = {
        {"one point", Points({{3, 1, 2}}), "needs at least 2"},
        {"all coincide", Points({{3, 1, 2}, {3, 1, 2}, {3, 1, 2}}), "coincide"},
    };
    for (const Case& c : cases) {
        log.Clear();
        spline->SetPoints(c.points);
        EXPECT_EQ(spline->CalculateLength(), 0.0f) << c.name;
        EXPECT_EQ(spline->Travel(0.2, 5.0f), 0.0) << c.name;
        const SplineSample s = spline->Evaluate(0.7);
        ExpectVecNear(s.position, {3, 1, 2}, 1e-5f);
        EXPECT_EQ(s.percent, 0.0) << c.name;
        ExpectOrthonormalFrame(s);
        const SplineSample p = spline->Project({50, 50, 50});
        EXPECT_EQ(p.percent, 0.0) << c.name;
        ExpectVecNear(p.position, {3, 1, 2}, 1e-5f);
        EXPECT_TRUE(log.Contains(c.logText)) << c.name;
    }

    // Duplicates inside a longer curve are skipped; the rest of the curve stays smooth.
    log.Clear();
    spline->SetPoints(Points({{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}));
    EXPECT_NEAR(spline->CalculateLength(), 10.0f, 1e-3f);
    EXPECT_NEAR(spline->GetPointPercent(2), 0.5, 1e-4);
    for (double p = 0.0; p <= 1.0; p += 0.05) {
        const SplineSample s = spline->Evaluate(p);
        ASSERT_TRUE(Finite(s.position) && Finite(s.forward)) << p;
    }
    EXPECT_TRUE(log.Contains("coincide"));
}

TEST_F(SplineComputerTest, BadPointsAndArgumentsAreRefusedWithALogLine) {
    spline->SetPoints(Points({{0, 0, 0}, {0, 0, 10}}));
    LogCapture log;

    std::vector<SplinePoint> withNaN = Points({{0, 0, 0}, {kNaN, 0, 1}, {0, 0, 20}});
    spline->SetPoints(withNaN);
    EXPECT_EQ(spline->pointCount(), 2);
    EXPECT_TRUE(log.Contains("non-finite position"));

    spline->SetPoint(1, SplinePoint({0, 0, std::numeric_limits<float>::infinity()}));
    spline->SetPoint(7, SplinePoint({0, 0, 3}));
    SplinePoint badSize({0, 0, 10}, kNaN);
    spline->SetPoint(1, badSize);
    EXPECT_NEAR(spline->CalculateLength(), 10.0f, 1e-4f);
    EXPECT_TRUE(log.Contains("outside"));
    EXPECT_TRUE(log.Contains("non-finite size"));

    // Repairable points are stored repaired.
    log.Clear();
    SplinePoint repaired({0, 0, 10}, -3.0f);
    repaired.normal = {0, 0, 0};
    spline->SetPoint(1, repaired);
    EXPECT_EQ(spline->GetPoint(1).size, 0.0f);
    ExpectVecNear(spline->GetPoint(1).normal, {0, 1, 0}, 1e-6f);
    EXPECT_TRUE(log.Contains("negative size"));
    EXPECT_TRUE(log.Contains("normal"));

    // Non-finite query arguments answer from percent 0 (or stay put) and say so.
    log.Clear();
    EXPECT_EQ(spline->Evaluate(std::nan("")).percent, 0.0);
    EXPECT_DOUBLE_EQ(spline->Travel(0.5, kNaN), 0.5);
    EXPECT_TRUE(Finite(spline->Project({kNaN, 0, 0}).position));
    EXPECT_EQ(log.Count(LogLevel::Error), 3);

    log.Clear();
    ExpectVecNear(spline->GetPoint(-1).position, object->transform()->position(), 1e-6f);
    EXPECT_TRUE(log.Contains("GetPoint index -1"));

    // An object scaled to nothing cannot take world points; the stored ones survive.
    log.Clear();
    object->transform()->SetLocalScale({0, 0, 0});
    spline->SetPoint(1, SplinePoint({0, 0, 4}));
    EXPECT_TRUE(log.Contains("cannot be expressed"));
    ExpectVecNear(spline->GetPoint(1, SplineComputer::Space::Local).position, {0, 0, 10}, 1e-6f);
    EXPECT_TRUE(Finite(spline->Evaluate(0.5).position));
}
