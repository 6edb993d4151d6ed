/*
 * Checks how a runner is carried along a road chain and steered sideways by dragging. A press or
 * move on the fake input is read during the next world step by the drag component, which turns
 * pixels into a sample; the follower turns that into a road offset, advances its distance when
 * active, and moves its transform to the road point. Tests therefore change the input first, step
 * the world, and then read distance, offset or position. Forward speed is 10 units per second, at
 * 60 frames per second.
 */
#include "TrackTestWorld.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/track/RunnerFollowerInput.h"
#include "game/track/RunnerFollower_CharacterController.h"
#include "game/track/RunnerFollower_Transform.h"

#include <cmath>
#include <utility>
#include <vector>

namespace track_test {
namespace {

using game::RunnerFollowerBase;
using game::RunnerFollowerInput;

/// A follower on a straight chain of 60 + 60 units, 6 wide (20 wide with wideRoad), at
/// distance 5 and inactive, and a drag input driving it.
class FollowerTest : public TrackTestWorld {
protected:
    // Can run several times in one test: it overwrites the pointers, so a looping test has to
    // destroy the runner and the level itself before the next round.
    void Build(float width = 6.0f, float controllerWidth = 1.0f, bool inputFirst = false) {
        level = MakeLevel();
        first = AddStraight(level->roadManager.Get(), 60.0f, width);
        second = AddStraight(level->roadManager.Get(), 60.0f, width);
        Ready(level);
        engine::GameObject* go = world.scene().CreateGameObject("Runner");
        // The first added updates first.
        if (inputFirst) drag = go->AddComponent<RunnerFollowerInput>();
        follower = go->AddComponent<game::RunnerFollower_Transform>();
        follower->controllerWidth = controllerWidth;
        // At 60 frames a second 1000 / 60 is more than 1, so the whole gap to the road point
        // closes in one frame and positions can be compared at once.
        follower->moveTweenSpeed = 1000.0f;  // no easing lag unless a test wants it
        // The chain has to be known before the teleport, which looks up the piece at distance 5.
        follower->Initialize(level->roadManager.Get());
        follower->TeleportToPosition(5.0f);
        if (!inputFirst) drag = go->AddComponent<RunnerFollowerInput>();
        drag->runnerFollower = follower;
        drag->SetActiveState(true);
    }

    /// Drags by dx pixels over one frame (press first when not held).
    void DragFrame(float dx) {
        x_ += dx;
        input->Move(x_, 500.0f);
        world.Step();
    }
    void Press() {
        input->Press(x_, 500.0f);
        world.Step();
    }

    game::RunnerLevel* level = nullptr;
    game::GenericSplineRoad* first = nullptr;
    game::GenericSplineRoad* second = nullptr;
    game::RunnerFollower_Transform* follower = nullptr;
    RunnerFollowerInput* drag = nullptr;
    // The finger's position carries on from one drag to the next and isn't reset by Build, so a
    // new press begins where the last drag ended unless a test moves it.
    float x_ = 500.0f;
};

TEST(RunnerFollowerInputSample, DragIsMeasuredInInchesOverTheRadius) {
    struct Case {
        glm::vec2 pixels;
        float dpi;
        float radius;
        glm::vec2 sample;
    };
    // The sample is pixels / dpi / radius. For (96, 128) at 160 dpi that is (0.6, 0.8) inches,
    // halved to (0.3, 0.4); 960 pixels are 6 inches, three times the radius, and are cut to length
    // 1.
    const Case cases[] = {
        {{160.0f, 0.0f}, 160.0f, 2.0f, {0.5f, 0.0f}},    // 1 inch of 2
        {{-320.0f, 0.0f}, 320.0f, 2.0f, {-0.5f, 0.0f}},  // the same inch on a denser screen
        {{320.0f, 0.0f}, 160.0f, 2.0f, {1.0f, 0.0f}},
        {{960.0f, 0.0f}, 160.0f, 2.0f, {1.0f, 0.0f}},  // capped at length 1
        {{96.0f, 128.0f}, 160.0f, 2.0f, {0.3f, 0.4f}},
        {{160.0f, 0.0f}, 0.0f, 2.0f, {0.5f, 0.0f}},  // no dpi: the default 160
        {{0.000001f, 0.0f}, 160.0f, 2.0f, {0.0f, 0.0f}},
        {{10.0f, 0.0f}, 160.0f, 0.0f, {1.0f, 0.0f}},  // no radius: any drag is a full one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.x << "," << c.pixels.y << " dpi " << c.dpi);
        const glm::vec2 s = RunnerFollowerInput::DragSample(c.pixels, c.dpi, c.radius);
        EXPECT_NEAR(s.x, c.sample.x, 1e-5f);
        EXPECT_NEAR(s.y, c.sample.y, 1e-5f);
    }
}

TEST_F(FollowerTest, SpeedDependsOnActivityAndDirection) {
    Build();
    struct Case {
        bool active;
        RunnerFollowerBase::MoveDirection direction;
        float distanceAfterOneSecond;
    };
    const Case cases[] = {
        {true, RunnerFollowerBase::MoveDirection::Forward, 15.0f},
        {false, RunnerFollowerBase::MoveDirection::Forward, 5.0f},   // stands still
        {false, RunnerFollowerBase::MoveDirection::Backward, 0.0f},  // slides back at half speed
        {true, RunnerFollowerBase::MoveDirection::Backward,
         15.0f},  // direction only counts while inactive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << " " << static_cast<int>(c.direction));
        // Each case starts again from 5, as the one before may have moved the runner. Active it
        // covers 10 units in the second and ends at 15; sliding back covers 5 and ends at 0.
        follower->TeleportToPosition(5.0f);
        follower->SetActiveState(c.active);
        follower->SetMoveDirection(c.direction);
        world.StepFrames(60);
        EXPECT_NEAR(follower->ActiveRoadDistance(), c.distanceAfterOneSecond, 1e-3f);
    }
}

TEST_F(FollowerTest, OffsetIsHeldInsideTheRoadByTheObjectsWidth) {
    struct Case {
        float controllerWidth;
        float drag;
        float offset;
    };
    // The margin is the object's width over the road's. For 1 on 6 the limit is 1 - 1/6, which is
    // 2.5 units from the centre and leaves the object's half width of 0.5 to the edge. For 9 on 6
    // the margin would be 1.5 and the limit negative, so it has to stop at 1.
    const Case cases[] = {
        {1.0f, 2000.0f, 1.0f - 1.0f / 6.0f},
        {1.0f, -2000.0f, -1.0f + 1.0f / 6.0f},
        {6.0f, 2000.0f, 0.0f},  // as wide as the road: margin 1
        {9.0f, 2000.0f, 0.0f},  // wider than the road: still on the centre line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controllerWidth);
        Build(6.0f, c.controllerWidth);
        Press();
        for (int i = 0; i < 20; ++i) DragFrame(c.drag / 20.0f);
        EXPECT_NEAR(follower->ActiveRoadOffset(), c.offset, 1e-4f);
        input->Release(x_, 500.0f);
        world.Step();
        // The next round builds a new runner and level; the old ones would otherwise keep running
        // and react to the same input.
        engine::DestroyImmediate(follower->gameObject());
        engine::DestroyImmediate(level->gameObject());
    }
}

// The runner moves on the drag of the frame it is in, whichever of follower and input updates
// first.
TEST_F(FollowerTest, AnInchOfDragMovesSixAndAQuarterUnitsOnAnyWidthInTheSameFrame) {
    // The roads are wide because on one 6 wide the edge limit would cut the move at 2.5 units. The
    // last pair repeats the first with the input updating before the follower.
    for (const auto& [width, inputFirst] :
         {std::pair{20.0f, false}, std::pair{40.0f, false}, std::pair{20.0f, true}}) {
        SCOPED_TRACE(testing::Message() << width << " input first " << inputFirst);
        Build(width, 1.0f, inputFirst);
        const float before = follower->ActiveRoadOffset();
        Press();
        DragFrame(160.0f);  // 1 inch at 160 dpi
        // Turns the change of offset back into units. The same 6.25 units are an offset of 0.625
        // on the road 20 wide and 0.3125 on the one 40 wide, so the offset alone would differ.
        const float moved = (follower->ActiveRoadOffset() - before) * width * 0.5f;
        EXPECT_NEAR(moved, 6.25f, 1e-3f);
        // The follower stood still: a drag in the menu moves it sideways only.
        EXPECT_NEAR(follower->ActiveRoadDistance(), 5.0f, 1e-5f);
        EXPECT_NEAR(follower->transform()->position().x, 6.25f, 1e-2f);
        input->Release(x_, 500.0f);
        world.Step();
        engine::DestroyImmediate(follower->gameObject());
        engine::DestroyImmediate(level->gameObject());
    }
}

TEST_F(FollowerTest, APressFrameMovesNothingEvenAfterAJump) {
    Build(20.0f);
    Press();
    DragFrame(40.0f);
    input->Release(x_, 500.0f);
    world.Step();
    const float offset = follower->ActiveRoadOffset();
    // 600 pixels are 3.75 inches, about 23 units if the jump counted as a drag, far more than the
    // tolerance of the check could hide.
    x_ -= 600.0f;  // the finger comes down far from where it left
    Press();
    EXPECT_EQ(drag->LastSample(), glm::vec2(0.0f));
    // A second frame with the finger held still must not bring the jump in late either.
    world.Step();
    EXPECT_FLOAT_EQ(follower->ActiveRoadOffset(), offset);
}

TEST_F(FollowerTest, AnInactiveInputGivesNoMovement) {
    Build(20.0f);
    drag->SetActiveState(false);
    Press();
    DragFrame(160.0f);
    world.Step();
    EXPECT_FLOAT_EQ(follower->ActiveRoadOffset(), 0.0f);
    // The follower's stored input has to stay zero too, not just the offset, so nothing is left
    // over to be applied later.
    EXPECT_EQ(follower->CurrentMoveInput(), glm::vec2(0.0f));
}

TEST_F(FollowerTest, LockXStopsTheDrag) {
    Build(20.0f);
    follower->LockX();
    Press();
    DragFrame(160.0f);
    // One more frame after the drag shows that the locked movement isn't merely delayed.
    world.Step();
    EXPECT_FLOAT_EQ(follower->ActiveRoadOffset(), 0.0f);
}

TEST_F(FollowerTest, RoadChangesAreReportedOnlyWhenCrossing) {
    Build();
    std::vector<std::pair<game::RoadBase*, game::RoadBase*>> changes;
    auto sub = follower->OnActiveRoadChanged.Subscribe(
        [&](game::RoadBase* a, game::RoadBase* b) { changes.emplace_back(a, b); });
    // Distance 65 is 5 units into the second piece. The active road changes at once, but a jump
    // isn't a crossing and stays silent.
    follower->TeleportToPosition(65.0f);  // onto the second piece: no event
    EXPECT_EQ(follower->ActiveRoad(), second);
    world.Step();
    EXPECT_TRUE(changes.empty());
    follower->TeleportToPosition(59.0f);
    follower->SetActiveState(true);
    // Ten frames cover 10 x 10/60 = 1.67 units, from 59 to about 60.67, so the seam at 60 is
    // passed once. The single entry also shows that the teleport back to the first piece raised no
    // event.
    world.StepFrames(10);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, first);
    EXPECT_EQ(changes[0].second, second);
}

TEST_F(FollowerTest, TheEndOfTheChainIsReportedEveryActiveFrame) {
    Build();
    int finished = 0;
    auto sub = follower->OnAllRoadFinished.Subscribe([&] { ++finished; });
    follower->TeleportToPosition(119.0f);
    world.StepFrames(30);
    EXPECT_EQ(finished, 0);  // inactive
    follower->SetActiveState(true);
    world.StepFrames(30);
    // The last unit takes about 6 of the 30 frames and the remaining 24 or so each report the end.
    // The bound of 20 leaves room for rounding. Subscribers have to cope with repeated calls.
    EXPECT_GE(finished, 20);
    EXPECT_TRUE(Near(follower->transform()->position(), glm::vec3(0.0f, 0.0f, 120.0f), 1e-2f));
}

TEST_F(FollowerTest, ThePivotStaysOnTheCentreLine) {
    Build(20.0f);
    follower->SetActiveState(true);
    Press();
    DragFrame(100.0f);
    input->Release(x_, 500.0f);
    world.StepFrames(5);
    // 100 pixels are 0.625 inches, about 3.9 units to the right, so the runner is well off the
    // line that the pivot has to keep.
    EXPECT_GT(follower->transform()->position().x, 1.0f);
    EXPECT_NEAR(follower->RoadPivotTransform()->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(follower->RoadPivotTransform()->position().z, follower->ActiveRoadDistance(),
                1e-3f);
}

TEST_F(FollowerTest, EasingLagsBehindTheRoadPoint) {
    Build();
    follower->moveTweenSpeed = 8.0f;
    follower->SetActiveState(true);
    int moving = 0;
    auto sub = follower->OnMoving.Subscribe([&] { ++moving; });
    // Two seconds are long enough for the starting error to die out: each frame keeps 52/60 of it.
    // The remaining lag is about 1.08 units.
    world.StepFrames(120);
    EXPECT_EQ(moving, 120);
    EXPECT_TRUE(follower->IsMoving());
    // Steady state: each frame closes 8/60 of the gap after the road point moved on by 10/60,
    // which leaves 10 x (1 - 8/60) / 8 units behind.
    EXPECT_NEAR(follower->ActiveRoadDistance() - follower->transform()->position().z,
                10.0f * (1.0f - 8.0f / 60.0f) / 8.0f, 0.01f);
}

TEST_F(TrackTestWorld, AZeroWidthRoadKeepsTheFollowerOnItsLine) {
    game::RunnerLevel* level = MakeLevel();
    AddStraight(level->roadManager.Get(), 50.0f, 0.0f);
    Ready(level);
    engine::GameObject* go = world.scene().CreateGameObject("Runner");
    auto* follower = go->AddComponent<game::RunnerFollower_Transform>();
    follower->Initialize(level->roadManager.Get());
    // An offset is a share of half the width, and here there is nothing to divide by. The starting
    // offset of 0.5 and the sideways input both have to end as 0, without a NaN reaching the
    // position.
    follower->TeleportToPosition(0.0f, 0.5f);
    follower->SetCurrentMoveInput(glm::vec2(1.0f, 1.0f));
    follower->SetActiveState(true);
    world.StepFrames(30);
    EXPECT_EQ(follower->ActiveRoadOffset(), 0.0f);
    const glm::vec3 p = go->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
}

TEST_F(TrackTestWorld, TheCharacterControllerVariantRunsOnTheRoadSurface) {
    world.Add<engine::PhysicsWorld>();
    game::RunnerLevel* level = MakeLevel();
    game::GenericSplineRoad* road = AddStraight(level->roadManager.Get(), 80.0f);
    // Has to be set before Ready, so that the road has a surface for the controller to stand on
    // when it is built.
    road->generateCollision = true;
    Ready(level);
    engine::GameObject* go = world.scene().CreateGameObject("Runner");
    auto* controller = go->AddComponent<engine::CharacterController>();
    controller->SetCenter(glm::vec3(0.0f, 1.0f, 0.0f));  // feet at the object's origin
    auto* follower = go->AddComponent<game::RunnerFollower_CharacterController>();
    follower->moveTweenSpeed = 8.0f;
    follower->Initialize(level->roadManager.Get());
    follower->TeleportToPosition(2.0f);
    follower->SetActiveState(true);
    world.StepFrames(180);
    // Three seconds at 10 units lead from 2 to about 32, less roughly 1 unit of easing lag. The
    // bound of 25 leaves slack for the controller's own movement.
    EXPECT_GT(go->transform()->position().z, 25.0f);
    EXPECT_NEAR(go->transform()->position().y, 0.0f, 0.2f);  // held up by the road, not falling
    EXPECT_TRUE(controller->isGrounded());
}

}  // namespace
}  // namespace track_test
