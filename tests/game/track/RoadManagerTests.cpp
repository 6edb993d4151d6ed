/*
 * Checks how road pieces are joined into one chain and how a distance along that chain is turned
 * into a piece, a position and a direction. Most tests share a chain of 10 + 20 + 30 units, so the
 * pieces start at 0, 10 and 30 and the total is 60. Lookups by distance, by piece and by world
 * position are each held against these numbers. Pieces are added first and laid out by Ready;
 * after a change to a spline, RoadRebuild has to run so that later pieces and the total follow.
 */
#include "TrackTestWorld.h"

#include "engine/spline/SplineComputer.h"
#include "game/track/RoadManager.h"

#include <cmath>

namespace track_test {
namespace {

using game::RoadBase;
using game::RoadManager;

/// Three straight pieces of 10, 20 and 30 along +Z, placed end to end.
class RoadChainTest : public TrackTestWorld {
protected:
    RoadChainTest() {
        level = MakeLevel();
        roads = level->roadManager.Get();
        pieces = {AddStraight(roads, 10.0f), AddStraight(roads, 20.0f), AddStraight(roads, 30.0f)};
        Ready(level);
    }

    // Gives -1 for null or for a road of another chain, so a failed comparison shows which piece
    // came back.
    int IndexOf(const RoadBase* road) const {
        for (int i = 0; i < static_cast<int>(pieces.size()); ++i)
            if (pieces[static_cast<std::size_t>(i)] == road) return i;
        return -1;
    }

    game::RunnerLevel* level = nullptr;
    RoadManager* roads = nullptr;
    std::vector<game::GenericSplineRoad*> pieces;
};

TEST_F(RoadChainTest, PointLookupFollowsTheChainRules) {
    struct Case {
        float distance;
        int piece;
        float splineDistance;
        float z;
    };
    // The piece is the one whose start is the last at or before the distance, and the rest is
    // measured from that start: 59.5 - 30 = 29.5 on the third piece.
    const Case cases[] = {
        {0.0f, 0, 0.0f, 0.0f},     {-5.0f, 0, 5.0f, 5.0f},  // the absolute value counts
        {10.0f, 1, 0.0f, 10.0f},  // a piece's length is the next piece's start
        {30.0f, 2, 0.0f, 30.0f},   {59.5f, 2, 29.5f, 59.5f},
        {100.0f, 2, 30.0f, 60.0f},  // beyond the end: the end of the last piece
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const RoadBase::RoadPoint p = roads->GetRoadPoint(c.distance);
        EXPECT_EQ(IndexOf(p.Road.Get()), c.piece);
        EXPECT_NEAR(p.SplineDistance, c.splineDistance, 1e-3f);
        EXPECT_TRUE(Near(p.Position, glm::vec3(0.0f, 0.0f, c.z)));
        EXPECT_FLOAT_EQ(p.RoadWidth, 6.0f);
        EXPECT_FLOAT_EQ(p.RoadMinOffset, -1.0f);
        EXPECT_FLOAT_EQ(p.RoadMaxOffset, 1.0f);
    }
}

TEST_F(RoadChainTest, PieceLookupCountsNegativeDistancesAsZero) {
    struct Case {
        float distance;
        int piece;
        float roadDistance;
    };
    // This overload differs from the one that returns a point: -5 becomes 0 here, while there it
    // becomes 5. Callers that can pass a negative distance get different places from the two.
    const Case cases[] = {
        {-5.0f, 0, 0.0f}, {9.5f, 0, 9.5f}, {10.0f, 1, 0.0f}, {45.0f, 2, 15.0f}, {100.0f, 2, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        RoadBase* road = nullptr;
        float roadDistance = -1.0f, roadOffset = 0.0f;
        roads->GetRoadPoint(c.distance, 0.5f, road, roadDistance, roadOffset);
        EXPECT_EQ(IndexOf(road), c.piece);
        EXPECT_NEAR(roadDistance, c.roadDistance, 1e-3f);
        EXPECT_FLOAT_EQ(roadOffset, 0.5f);
    }
}

TEST_F(RoadChainTest, OffsetsSpanTheRoadWidthAndRightFollowsForward) {
    // An offset is a share of half the width, so on a road 6 wide the offset 1 lies 3 units to the
    // right.
    const RoadBase::RoadPoint right = roads->GetRoadPoint(5.0f, 1.0f);
    const RoadBase::RoadPoint left = roads->GetRoadPoint(5.0f, -1.0f);
    EXPECT_TRUE(Near(right.Position, glm::vec3(3.0f, 0.0f, 5.0f)));
    EXPECT_TRUE(Near(left.Position, glm::vec3(-3.0f, 0.0f, 5.0f)));
    EXPECT_TRUE(Near(right.Right, glm::vec3(1.0f, 0.0f, 0.0f)));
    const RoadBase::RoadPoint centre = roads->GetRoadPoint(5.0f);
    EXPECT_TRUE(Near(centre.GetLeftEdgePosition(), glm::vec3(-3.0f, 0.0f, 5.0f)));
    EXPECT_TRUE(Near(centre.GetRightEdgePosition(), glm::vec3(3.0f, 0.0f, 5.0f)));
    EXPECT_TRUE(Near(centre.GetMidPosition(0.5f),
                     glm::vec3(-1.5f, 0.0f, 5.0f)));  // positive: toward the left
}

TEST_F(RoadChainTest, StartEndDistancesAndTotalLength) {
    float start = -1.0f, end = -1.0f;
    roads->GetStartEndDistanceForRoad(pieces[1], start, end);
    EXPECT_NEAR(start, 10.0f, 1e-3f);
    EXPECT_NEAR(end, 30.0f, 1e-3f);
    game::RunnerLevel* other = MakeLevel("Other");
    game::GenericSplineRoad* stranger = AddStraight(other->roadManager.Get(), 5.0f);
    // A road from another chain resets both outputs to 0. They still hold 10 and 30 from the call
    // before, so leaving them untouched would fail.
    roads->GetStartEndDistanceForRoad(stranger, start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 0.0f);
    EXPECT_NEAR(roads->TotalRoadLength(), 60.0f, 1e-3f);
}

TEST_F(RoadChainTest, ChainDistanceQueryOfAPoint) {
    // The point is 4 units into the third piece, so its chain distance is 10 + 20 + 4 = 34.
    const RoadBase::RoadPoint p = pieces[2]->GetPoint(4.0f, 0.0f);
    ASSERT_TRUE(pieces[2]->NetRoadDistanceRequest(p).has_value());
    EXPECT_NEAR(*pieces[2]->NetRoadDistanceRequest(p), 34.0f, 1e-3f);
    EXPECT_EQ(pieces[0]->GetNextRoad(), pieces[1]);
    EXPECT_EQ(pieces[2]->GetNextRoad(), nullptr);
}

TEST_F(RoadChainTest, ClosestSamplePrefersTheEarlierPieceOnATie) {
    const RoadManager::LevelSample inside =
        roads->GetClosestLevelSample(glm::vec3(2.0f, 0.0f, 25.0f));
    EXPECT_EQ(IndexOf(inside.Road.Get()), 1);
    EXPECT_NEAR(inside.Distance, 15.0f, 1e-2f);
    EXPECT_NEAR(inside.TotalDistance, 25.0f, 1e-2f);
    // The offset is 0 although the point lies 2 units to the side: the sample describes the centre
    // line, so callers can't read the sideways distance from it.
    EXPECT_EQ(inside.Offset, 0.0f);

    // At z = 10 the end of the first piece and the start of the second are equally near, and the
    // first wins. The lookup by distance decides the same seam the other way and answers the
    // second piece.
    const RoadManager::LevelSample seam =
        roads->GetClosestLevelSample(glm::vec3(1.0f, 0.0f, 10.0f));
    EXPECT_EQ(IndexOf(seam.Road.Get()), 0);
    EXPECT_NEAR(seam.TotalDistance, 10.0f, 1e-2f);
}

TEST_F(RoadChainTest, ARebuiltPieceReplacesTheChainAndReportsTheLengths) {
    std::vector<std::pair<float, float>> reports;
    auto sub =
        roads->OnRoadRebuilt.Subscribe([&](float a, float b) { reports.emplace_back(a, b); });
    // Moving the end point from 10 to 20 lengthens the first piece by 10. The total goes from 60
    // to 70 and the second piece has to start at 20.
    engine::SplineComputer* spline = pieces[0]->RoadSpline();
    spline->SetPoint(1, engine::SplinePoint(glm::vec3(0.0f, 0.0f, 20.0f), 6.0f),
                     engine::SplineComputer::Space::Local);
    pieces[0]->RoadRebuild();

    ASSERT_EQ(reports.size(), 1u);
    // Subscribers get the old total first and the new one second.
    EXPECT_NEAR(reports[0].first, 60.0f, 1e-3f);
    EXPECT_NEAR(reports[0].second, 70.0f, 1e-3f);
    EXPECT_NEAR(roads->TotalRoadLength(), 70.0f, 1e-3f);
    EXPECT_TRUE(Near(pieces[1]->GetEntryPoint().Position, glm::vec3(0.0f, 0.0f, 20.0f)));
}

TEST_F(TrackTestWorld, PiecesAreLaidEndToEndAlongTheExitDirection) {
    game::RunnerLevel* level = MakeLevel();
    RoadManager* roads = level->roadManager.Get();
    // An L-shaped first piece: it leaves along +X.
    AddRoad(roads, {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(10.0f, 0.0f, 10.0f)});
    AddStraight(roads, 10.0f);
    Ready(level);

    // The L measures 10 + 10 = 20 and the straight adds 10. Distance 25 is therefore 5 units into
    // the straight, which starts at (10, 0, 10) and runs along +X.
    EXPECT_NEAR(roads->TotalRoadLength(), 30.0f, 1e-3f);
    const RoadBase::RoadPoint p = roads->GetRoadPoint(25.0f);
    EXPECT_TRUE(Near(p.Position, glm::vec3(15.0f, 0.0f, 10.0f)));
    EXPECT_TRUE(Near(p.Forward, glm::vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Near(p.Right, glm::vec3(0.0f, 0.0f, -1.0f)));
    EXPECT_TRUE(Near(p.Rotation * glm::vec3(0.0f, 0.0f, 1.0f), p.Forward));
}

// Look rotations are kept by direction: directions asked for in turn, more of them than are
// kept and some twice, each get their own rotation.
TEST(RoadLookRotationTest, EachDirectionGetsItsOwnRotationWhateverWasAskedBefore) {
    // Includes mirrored headings, a heading that differs only in the sign of a zero, and lengths
    // other than 1: (3, 0, 4) has length 5 and must turn +Z to (0.6, 0, 0.8).
    const glm::vec3 directions[] = {{0, 0, 1},  {1, 0, 0},  {0, 0, -1}, {-1, 0, 0}, {3, 0, 4},
                                    {0, 0, 1},  {1, 1, 0},  {0, 1, 0},  {-3, 0, 4}, {1, 0, 0},
                                    {0, -0.0f, 1}, {0, 0, 2}};
    // The second round starts with whatever the first one left behind, so a stale entry handed to
    // the wrong direction would show.
    for (int round = 0; round < 2; ++round) {
        for (const glm::vec3& d : directions) {
            SCOPED_TRACE(::testing::Message() << d.x << " " << d.y << " " << d.z);
            const glm::quat q = RoadBase::LookRotation(d);
            if (d == glm::vec3(0, 1, 0)) {  // straight up has no heading
                EXPECT_EQ(q, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                continue;
            }
            EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), glm::normalize(d)));
            // The up axis leans toward world up and the right axis stays level.
            EXPECT_GT((q * glm::vec3(0, 1, 0)).y, 0.0f);
            EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, 1e-5f);
        }
    }
}

TEST_F(TrackTestWorld, AnEmptyChainAnswersTheDefaultPoint) {
    game::RunnerLevel* level = MakeLevel();
    Ready(level);
    const RoadBase::RoadPoint p = level->roadManager->GetRoadPoint(12.0f, 0.5f);
    EXPECT_FALSE(p.HasRoad());
    EXPECT_EQ(p.RoadWidth, 0.0f);
    // Starts as a non-null value, so the check proves that the lookup writes null itself. The
    // pointer is only compared here and must not be followed.
    RoadBase* road = reinterpret_cast<RoadBase*>(1);
    float d = 0.0f, o = 0.0f;
    level->roadManager->GetRoadPoint(3.0f, 0.0f, road, d, o);
    EXPECT_EQ(road, nullptr);
    EXPECT_EQ(level->roadManager->TotalRoadLength(), 0.0f);
}

}  // namespace
}  // namespace track_test
