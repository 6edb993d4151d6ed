/*
 * Checks the tapering strip that closes a level, first as plain geometry and then as the end of a
 * running level. The geometry tests query an area that belongs to no road chain. The sequence
 * tests hang it under a level's road manager and ready the level, which makes it the manager's
 * ending road, then step time around PlayEndingSequence. Roads and area have to be in place before
 * Ready.
 */
#include "TrackTestWorld.h"

#include "game/track/CenteredEndingArea.h"

#include <cmath>
#include <string>
#include <vector>

namespace track_test {
namespace {

using game::CenteredEndingArea;

class EndingAreaTest : public TrackTestWorld {
protected:
    // Both markers are children of the area, so moving the area carries them along. The start
    // stays at the area's origin and the finish is given relative to it. With null roads the area
    // is a root object.
    CenteredEndingArea* MakeArea(game::RoadManager* roads, const glm::vec3& finish,
                                 float width = 6.0f) {
        engine::GameObject* go =
            world.scene().CreateGameObject("Ending", roads ? roads->transform() : nullptr);
        auto* area = go->AddComponent<CenteredEndingArea>();
        area->roadWidth = width;
        engine::GameObject* a = world.scene().CreateGameObject("Start", go->transform());
        engine::GameObject* b = world.scene().CreateGameObject("Finish", go->transform());
        b->transform()->SetLocalPosition(finish);
        area->movementStartPoint = a->transform();
        area->movementFinishPoint = b->transform();
        return area;
    }
};

TEST_F(EndingAreaTest, TheAreaNarrowsToItsMinimumWidthAtTheFinish) {
    CenteredEndingArea* area = MakeArea(nullptr, glm::vec3(0.0f, 0.0f, 10.0f));
    struct Case {
        float distance;
        float width;
        float z;
    };
    // The width falls in a straight line toward 0 and is held at 0.01: halfway it is 6 x 0.5 = 3,
    // where a blend toward 0.01 would give 3.005 and miss the tolerance.
    const Case cases[] = {
        {0.0f, 6.0f, 0.0f}, {5.0f, 3.0f, 5.0f}, {10.0f, 0.01f, 10.0f}, {25.0f, 0.01f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const game::RoadBase::RoadPoint p = area->GetPoint(c.distance, 1.0f);
        EXPECT_NEAR(p.RoadWidth, c.width, 1e-5f);
        EXPECT_TRUE(Near(p.Position, glm::vec3(c.width * 0.5f, 0.0f, c.z)));
    }
    // Offsets beyond the edges are held at them.
    EXPECT_TRUE(Near(area->GetPoint(5.0f, 3.0f).Position, glm::vec3(1.5f, 0.0f, 5.0f)));
    EXPECT_NEAR(area->GetLength(0.0f), 10.0f, 1e-5f);
    EXPECT_FALSE(area->GetExitPoint().HasRoad());
    EXPECT_TRUE(Near(area->GetClosestPoint(glm::vec3(0.0f, 0.0f, 9.0f)).Position, glm::vec3(0.0f)));
}

TEST_F(EndingAreaTest, CoincidentMarkersMakeAPointInsteadOfDividingByZero) {
    CenteredEndingArea* area = MakeArea(nullptr, glm::vec3(0.0f));
    area->transform()->SetPosition(glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(area->GetLength(0.0f), 0.0f);
    // Coincident markers give no direction to look along, so the rotation has to fall back to
    // identity.
    for (float d : {0.0f, 4.0f, -1.0f}) {
        const game::RoadBase::RoadPoint p = area->GetPoint(d, 0.5f);
        EXPECT_TRUE(std::isfinite(p.Position.x) && std::isfinite(p.Position.y) &&
                    std::isfinite(p.Position.z));
        EXPECT_TRUE(Near(p.Position, glm::vec3(1.0f, 2.0f, 3.0f)));
        EXPECT_EQ(p.Rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

TEST_F(EndingAreaTest, TheEndingRunsItsCallbackOneSecondLaterThenReports) {
    game::RunnerLevel* level = MakeLevel();
    AddStraight(level->roadManager.Get(), 10.0f);
    CenteredEndingArea* area = MakeArea(level->roadManager.Get(), glm::vec3(0.0f, 0.0f, 8.0f));
    Ready(level);
    ASSERT_EQ(level->roadManager->EndingRoad(), area);

    std::vector<std::string> order;
    auto sub = area->OnEndingAnimationFinished.Subscribe([&] {
        order.push_back(area->IsEndingAnimationActive() ? "event while active" : "event after");
    });
    level->PlayEndingSequence([&] { order.push_back("callback"); });
    EXPECT_TRUE(area->IsEndingAnimationActive());
    Seconds(0.9);
    EXPECT_TRUE(order.empty());
    // Now 1.1 seconds have passed, just over the delay. The area must still count as active while
    // the event's subscribers run.
    Seconds(0.2);
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "event while active"}));
    EXPECT_FALSE(area->IsEndingAnimationActive());
}

TEST_F(EndingAreaTest, ALevelWithoutEndingAreaEndsAtOnce) {
    game::RunnerLevel* level = MakeLevel();
    AddStraight(level->roadManager.Get(), 10.0f);
    Ready(level);
    bool called = false;
    // No time is stepped before the check, so the callback has to run inside this call.
    level->PlayEndingSequence([&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(EndingAreaTest, DestroyingTheLevelDuringTheEndingDropsTheCallback) {
    game::RunnerLevel* level = MakeLevel();
    AddStraight(level->roadManager.Get(), 10.0f);
    MakeArea(level->roadManager.Get(), glm::vec3(0.0f, 0.0f, 8.0f));
    Ready(level);
    bool called = false;
    level->PlayEndingSequence([&] { called = true; });
    engine::DestroyImmediate(level->gameObject());
    // Outlasts the one-second delay, so a callback that survived its level would show up here.
    Seconds(1.5);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace track_test
