// The bulging pipe: timing of a bulge and its trigger, pooled bulges, overlap, and the pipes
// that cannot carry a bulge.

#include "tests/game/plinko/PlinkoTestWorld.h"

#include <algorithm>
#include <vector>

namespace plinko_test {
namespace {

using PipeExtrusionTest = PlinkoTestWorld;

TEST_F(PipeExtrusionTest, ABulgeOfTheDefaultSpeedCrossesATenUnitPipeInFiveSeconds) {
    game::PipeExtrusionController* pipe = MakePipe(10.0f);
    ASSERT_TRUE(pipe->IsInitialized());
    EXPECT_NEAR(pipe->PipeLength(), 10.0f, 1e-3f);
    double triggeredAt = -1.0, completedAt = -1.0;
    auto trigger = pipe->OnExtrusionTrigger.Subscribe([&] { triggeredAt = world.time().time; });
    // Speed and trigger distance at or below the smallest float take the defaults (2 and 1).
    pipe->defaultTriggerRemainingDistance = 1.0f;
    ASSERT_TRUE(pipe->DoExtrusion(-2.0f, 0.0f, [&] { completedAt = world.time().time; }, false));
    Seconds(6.0);
    EXPECT_NEAR(triggeredAt, 4.5, 0.05);
    EXPECT_NEAR(completedAt, 5.0, 0.05);
    EXPECT_EQ(pipe->ActiveExtrusionCount(), 0);
}

TEST_F(PipeExtrusionTest, OverlappingBulgesBothCompleteInOrderAndTheMeshShowsTheLargerOne) {
    game::PipeExtrusionController* pipe = MakePipe(4.0f);
    pipe->extrusionLength = 2.0f;
    std::vector<int> order;
    pipe->DoExtrusion(0.0f, 0.0f, [&] { order.push_back(1); }, false);
    Seconds(0.5);
    pipe->DoExtrusion(0.0f, 0.0f, [&] { order.push_back(2); }, false);
    Seconds(0.25);
    // Both bulges cover part of the pipe now; every vertex carries the larger of the two.
    const game::PipeExtrusionMesh* mesh = pipe->PipeExtrusionMesh();
    ASSERT_NE(mesh, nullptr);
    const float peak = *std::max_element(mesh->Values().begin(), mesh->Values().end());
    EXPECT_GT(peak, 0.0f);
    EXPECT_LE(peak, pipe->extrusionScale - 1.0f + 1e-4f);
    const auto& positions = pipe->meshRenderer->sharedMesh()->data().positions;
    EXPECT_EQ(positions.size(), static_cast<std::size_t>(mesh->VertexCount()));
    Seconds(3.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The pool keeps the two bulges for reuse; a third one takes a free slot.
    EXPECT_EQ(pipe->Extrusions().size(), 2u);
    pipe->DoExtrusion(0.0f, 0.0f, {}, true);
    EXPECT_EQ(pipe->Extrusions().size(), 2u);
    // With no bulge left the mesh shows its loaded shape.
    Seconds(3.0);
    EXPECT_EQ(*std::max_element(mesh->Values().begin(), mesh->Values().end()), 0.0f);
}

TEST_F(PipeExtrusionTest, APipeWithoutLengthIsRefusedAndItsBulgesReportRefusal) {
    game::PipeExtrusionController* pipe = MakePipe(0.0f);
    EXPECT_FALSE(pipe->IsInitialized());
    EXPECT_TRUE(log.Contains("no length"));
    bool completed = false;
    EXPECT_FALSE(pipe->DoExtrusion(0.0f, 0.0f, [&] { completed = true; }, false));
    Seconds(1.0);
    EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace plinko_test
