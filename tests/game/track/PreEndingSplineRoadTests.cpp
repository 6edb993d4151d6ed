#include "TrackTestWorld.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/spline/SplineMesh.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/flow/GameplayController.h"
#include "game/track/CenteredEndingArea.h"
#include "game/track/PreEndingSplineRoad.h"

namespace track_test {
namespace {

using game::PreEndingSplineRoad;

/// A 20-unit runner piece, a pre-ending road 10 long with blocks of 1.5 x 1 on a road 6 wide,
/// and an ending area behind it. Defaults: 15 units of start gap, 10 between rows.
class PreEndingTest : public TrackTestWorld {
protected:
    PreEndingTest() {
        world.templates().Register(
            "TestBlock", [](engine::Scene& scene, engine::Transform* parent) {
                engine::GameObject* go = scene.CreateGameObject("TestBlock", parent);
                auto* block = go->AddComponent<game::PreEndingRoadBreakable>();
                block->objectWidth = 1.5f;
                block->objectLength = 1.0f;
                block->objectHeight = 1.0f;
                return go;
            });
    }

    // A level of a 20-long straight and a 10-long pre-ending road 6 wide, not yet readied.
    void AddPreEndingRoad(int fullyFinishedLevels) {
        ASSERT_TRUE(store->SetInt(game::GameplayController::FullyCompletedLevelCountKey,
                                  fullyFinishedLevels));
        level = MakeLevel();
        game::RoadManager* roads = level->roadManager.Get();
        AddStraight(roads, 20.0f);
        road = AddRoad<PreEndingSplineRoad>(roads, {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f)},
                                            6.0f);
        road->breakablePrefab = "TestBlock";
    }

    void Build(int fullyFinishedLevels, int rowBreakableCount = 3) {
        AddPreEndingRoad(fullyFinishedLevels);
        road->rowBreakableCount = rowBreakableCount;
        game::RoadManager* roads = level->roadManager.Get();
        engine::GameObject* end = world.scene().CreateGameObject("Ending", roads->transform());
        ending = end->AddComponent<game::CenteredEndingArea>();
        engine::GameObject* a = world.scene().CreateGameObject("Start", end->transform());
        engine::GameObject* b = world.scene().CreateGameObject("Finish", end->transform());
        b->transform()->SetLocalPosition(glm::vec3(0.0f, 0.0f, 12.0f));
        ending->movementStartPoint = a->transform();
        ending->movementFinishPoint = b->transform();
        Ready(level);
    }

    game::RunnerLevel* level = nullptr;
    PreEndingSplineRoad* road = nullptr;
    game::CenteredEndingArea* ending = nullptr;
};

TEST_F(PreEndingTest, RowCountGrowsWithFinishedLevelsUpToTheCap) {
    configs.PreEndingRoadDepth = {2, 4};
    configs.PreEndingRoadDepthMax = 18;
    const std::pair<int, int> cases[] = {{0, 2}, {1, 4}, {2, 6}, {10, 18}};
    for (auto [finished, rows] : cases) {
        SCOPED_TRACE(finished);
        Build(finished);
        EXPECT_EQ(road->DepthCount(), rows);
        EXPECT_EQ(road->PreEndingRoadBreakables().size(), static_cast<std::size_t>(rows * 3));
        // Stretched to hold the rows: start gap + one spacing per row.
        EXPECT_NEAR(road->GetLength(0.0f), 15.0f + 10.0f * static_cast<float>(rows), 1e-2f);
        engine::DestroyImmediate(level->gameObject());
    }
}

TEST_F(PreEndingTest, StretchingMovesTheFollowingPiecesAndTheTotal) {
    Build(0);
    EXPECT_NEAR(road->GetLength(0.0f), 35.0f, 1e-2f);
    EXPECT_TRUE(Near(ending->GetEntryPoint().Position, glm::vec3(0.0f, 0.0f, 55.0f), 1e-2f));
    EXPECT_NEAR(level->roadManager->TotalRoadLength(), 20.0f + 35.0f + 12.0f, 1e-2f);
}

TEST_F(PreEndingTest, TheDrawnMeshIsBuiltOnceForTheStretchedLength) {
    // The chain places the road before it is stretched; its mesh must still end up built for
    // the final length, on the renderer too, and not first for the template's length.
    AddPreEndingRoad(0);
    auto* mesh = road->gameObject()->AddComponent<engine::SplineMesh>();
    auto* renderer = road->gameObject()->AddComponent<engine::MeshRenderer>();
    Ready(level);
    EXPECT_NEAR(road->GetLength(0.0f), 35.0f, 1e-2f);
    EXPECT_EQ(mesh->meshVersion(), 1u);
    EXPECT_NEAR(mesh->bounds().max().z, 35.0f, 1e-2f);
    ASSERT_NE(renderer->sharedMesh(), nullptr);
    EXPECT_NEAR(renderer->sharedMesh()->bounds().max().z, 35.0f, 1e-2f);
    EXPECT_FALSE(mesh->NeedsRebuild());
}

TEST_F(PreEndingTest, BlocksAreSpreadEvenlyAcrossTheRow) {
    Build(1);  // 4 rows
    // W = 6, a = 1.5, n = 3: centres 1.125, 3.0 and 4.875 from the left edge (x = -3).
    const float xs[] = {-1.875f, 0.0f, 1.875f};
    for (int d = 0; d < road->DepthCount(); ++d) {
        const float z = 20.0f + 15.0f + 0.5f + 10.0f * static_cast<float>(d);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "row " << d << " block " << i);
            game::PreEndingRoadBreakable* block =
                road->PreEndingRoadBreakables()[static_cast<std::size_t>(i + 3 * d)].Get();
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(Near(block->transform()->position(), glm::vec3(xs[i], 0.0f, z), 1e-2f));
            EXPECT_EQ(block->transform()->parent(), road->transform());
        }
    }
    // Health and money per row follow the continued arrays {10, 15} and {30, 50}.
    EXPECT_EQ(road->PreEndingRoadBreakables()[0]->CurrentHealthPoints(), 10);
    EXPECT_EQ(road->PreEndingRoadBreakables()[3]->CurrentHealthPoints(), 15);
    EXPECT_EQ(road->PreEndingRoadBreakables()[6]->CurrentHealthPoints(), 20);
    EXPECT_FLOAT_EQ(road->PreEndingRoadBreakables()[9]->MoneyReward(), 90.0f);
}

TEST_F(PreEndingTest, DepthCountsRowsPassedByHalfASpacing) {
    Build(1);  // 4 rows; row d's centre at chain 20 + 15.5 + 10 d
    struct Case {
        float chainDistance;
        int depth;
    };
    const Case cases[] = {
        {10.0f, 0},                // still on the runner piece
        {35.5f, 0},                // at row 0's centre: not reached yet
        {40.49f, 0}, {40.5f, 1},   // half a spacing beyond it
        {45.5f, 1},                // at row 1's centre
        {50.5f, 2},  {500.0f, 4},  // never more than the rows there are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chainDistance);
        int depth = -1;
        EXPECT_TRUE(road->TryGetDepthIndexForRoadDistance(c.chainDistance, depth));
        EXPECT_EQ(depth, c.depth);
    }
}

TEST_F(PreEndingTest, PositionForADepthIsTheLeftEdgeOfItsRow) {
    Build(0);
    EXPECT_TRUE(Near(road->GetPositionForDepth(0), glm::vec3(-3.0f, 0.0f, 35.5f), 1e-2f));
    EXPECT_TRUE(Near(road->GetPositionForDepth(1), glm::vec3(-3.0f, 0.0f, 45.5f), 1e-2f));
}

TEST_F(TrackTestWorld, ARoadOutsideAChainHasNoDepth) {
    engine::GameObject* go = world.scene().CreateGameObject("Loose");
    auto* spline = go->AddComponent<engine::SplineComputer>();
    const engine::SplinePoint pts[] = {engine::SplinePoint(glm::vec3(0.0f), 6.0f),
                                       engine::SplinePoint(glm::vec3(0.0f, 0.0f, 10.0f), 6.0f)};
    spline->SetPoints(pts);
    auto* road = go->AddComponent<game::PreEndingSplineRoad>();
    int depth = 7;
    EXPECT_FALSE(road->TryGetDepthIndexForRoadDistance(100.0f, depth));
    EXPECT_EQ(depth, 0);
}

TEST_F(PreEndingTest, AMissingBlockTemplateLeavesTheRowsEmptyWithAnError) {
    configs.PreEndingRoadDepth = {2};
    ASSERT_TRUE(store->SetInt(game::GameplayController::FullyCompletedLevelCountKey, 0));
    level = MakeLevel();
    road = AddRoad<PreEndingSplineRoad>(level->roadManager.Get(),
                                        {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f)});
    road->breakablePrefab = "NoSuchBlock";
    Ready(level);
    EXPECT_TRUE(log.Contains("NoSuchBlock"));
    EXPECT_EQ(road->DepthCount(), 2);
    for (const auto& b : road->PreEndingRoadBreakables()) EXPECT_EQ(b.Get(), nullptr);
}

}  // namespace
}  // namespace track_test
