#include "game/track/TrackTestWorld.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/JsonFieldReader.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/content/LevelLibrary.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/flow/GameConfigs.h"
#include "game/track/CenteredEndingArea.h"
#include "game/track/EnvironmentManager.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RunnerFollowerInput.h"
#include "game/track/RunnerFollower_Transform.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace track_test {
namespace {

const std::string kAssets = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
// Every runner level the shipped level list names: those that run on to the pre-ending and an
// ending. Levels that end in a Plinko board are played through in PlinkoSessionTests.
std::vector<std::string> ListedLevels() {
    std::vector<std::string> names;
    std::ifstream file(kAssets + "/configs/levels.json");
    const nlohmann::json list = nlohmann::json::parse(file);
    for (const auto& entry : list["levelDatas"]) {
        const std::string name = entry["LevelPrefab"].get<std::string>();
        std::ifstream levelFile(kAssets + "/levels/" + name + ".json");
        const nlohmann::json level = nlohmann::json::parse(levelFile);
        bool endsInPlinko = false;
        for (const auto& road : level["roads"]) endsInPlinko |= road["kind"] == "plinko";
        if (!endsInPlinko) names.push_back(name);
    }
    return names;
}
const std::vector<std::string> kLevels = ListedLevels();

/// The real asset folder: the game's content and every level of the level list.
class ShippedLevelTest : public TrackTestWorld {
protected:
    ShippedLevelTest() {
        std::string error;
        EXPECT_TRUE(engine::JsonFieldReader::LoadFile(
            kAssets + "/configs/game_configs.json",
            [this](engine::FieldVisitor& v) { configs.VisitFields(v); }, error))
            << error;
        registered =
            game::LevelLibrary::RegisterContentAndLevels(world.templates(), kAssets, &errors);
    }

    game::RunnerLevel* BuildLevel(const std::string& name) {
        engine::GameObject* root = world.templates().Instantiate(world.scene(), name);
        if (!root) return nullptr;
        auto* level = root->GetComponent<game::RunnerLevel>();
        level->Initialize();
        return level;
    }

    int registered = 0;
    std::vector<std::string> errors;
};

TEST_F(ShippedLevelTest, EveryListedLevelBuildsFromItsFile) {
    // Every listed level registers; the runner levels below are checked piece by piece (the
    // Plinko levels, which end in a board instead, are played through in PlinkoSessionTests).
    EXPECT_GE(registered, static_cast<int>(kLevels.size()));
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const std::string& name : kLevels) {
        SCOPED_TRACE(name);
        game::RunnerLevel* level = BuildLevel(name);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->IsInitialized());
        game::RoadManager* roads = level->roadManager.Get();
        ASSERT_GE(roads->Roads().size(), 4u);
        ASSERT_NE(roads->PreEndingRoad(), nullptr);
        ASSERT_NE(roads->EndingRoad(), nullptr);
        EXPECT_EQ(roads->Roads().back().Get(), roads->EndingRoad());
        EXPECT_GT(roads->TotalRoadLength(), 200.0f);
        // Each piece starts where the one before it ends.
        for (std::size_t i = 1; i < roads->Roads().size(); ++i) {
            const glm::vec3 exit = roads->Roads()[i - 1]->GetExitPoint().Position;
            EXPECT_TRUE(Near(roads->Roads()[i]->GetEntryPoint().Position, exit, 1e-2f))
                << "piece " << i;
        }
        // The pre-ending road holds its rows of blocks, all standing on it.
        game::PreEndingSplineRoad* pre = roads->PreEndingRoad();
        EXPECT_EQ(pre->DepthCount(), configs.PreEndingRoadDepth[0]);
        for (const auto& block : pre->PreEndingRoadBreakables()) {
            ASSERT_TRUE(block);
            EXPECT_GT(block->CurrentHealthPoints(), 0);
        }
        engine::DestroyImmediate(level->gameObject());
    }
}

TEST_F(ShippedLevelTest, SceneryLinesBothSidesOfEveryLevel) {
    engine::GameObject* envObject =
        world.templates().Instantiate(world.scene(), game::GameContent::kEnvironment);
    auto* environment = envObject->GetComponent<game::EnvironmentManager>();
    environment->Initialize();
    for (const std::string& name : kLevels) {
        SCOPED_TRACE(name);
        game::RunnerLevel* level = BuildLevel(name);
        ASSERT_NE(level, nullptr);
        game::RoadManager* roads = level->roadManager.Get();
        environment->GenerateEnvironmentAssets(roads);
        int left = 0, right = 0;
        for (engine::Transform* t : environment->EnvironmentAssets()) {
            const game::RoadManager::LevelSample s = roads->GetClosestLevelSample(t->position());
            const float side = glm::dot(t->position() - s.RoadPoint.Position, s.RoadPoint.Right);
            (side < 0.0f ? left : right)++;
        }
        const int expected =
            static_cast<int>(std::floor(roads->TotalRoadLength() / environment->forwardInterval));
        EXPECT_EQ(left + right, 2 * expected);
        // Jitter and curves may move a copy nearest to another stretch, but both sides are dressed.
        EXPECT_GT(left, expected / 2);
        EXPECT_GT(right, expected / 2);
        environment->DestroyEnvironmentAssets();
        engine::DestroyImmediate(level->gameObject());
    }
}

/// Runs a follower with a drag input along a whole level while a script swings the pointer
/// from side to side. Returns false (with a message) when the runner ever left the road.
::testing::AssertionResult RunWholeLevel(ShippedLevelTest& test, engine::World& world,
                                         engine::Input& input, game::RunnerLevel& level) {
    game::RoadManager* roads = level.roadManager.Get();
    engine::GameObject* go = world.scene().CreateGameObject("Runner");
    auto* follower = go->AddComponent<game::RunnerFollower_Transform>();
    follower->baseMovementSpeed = 12.0f;
    follower->moveTweenSpeed = 8.0f;
    follower->controllerWidth = 1.0f;
    auto* drag = go->AddComponent<game::RunnerFollowerInput>();
    drag->runnerFollower = follower;
    drag->inputRadiusInch = 2.0f;
    drag->SetActiveState(true);
    follower->Initialize(roads);
    follower->TeleportToPosition(5.0f);
    follower->SetActiveState(true);
    bool finished = false;
    auto sub = follower->OnAllRoadFinished.Subscribe([&] { finished = true; });

    const float total = roads->TotalRoadLength();
    float x = 540.0f;
    input.Press(x, 600.0f);
    for (int frame = 0; frame < 60 * 120 && !finished; ++frame) {
        // Swing across the screen and back every four seconds, a full drag wider than the road.
        const float phase = static_cast<float>(frame % 240) / 240.0f;
        const float next = 540.0f + 500.0f * std::sin(phase * 6.2831853f);
        x = next;
        input.Move(x, 600.0f);
        world.Step();

        const float d = follower->ActiveRoadDistance();
        if (d >= total) break;
        const game::RoadBase::RoadPoint centre = roads->GetRoadPoint(d, 0.0f);
        // The runner eases toward its road point, so it trails it a little; measure sideways.
        const float lateral =
            std::fabs(glm::dot(go->transform()->position() - centre.Position, centre.Right));
        const float allowed = centre.RoadWidth * 0.5f + follower->controllerWidth * 0.5f;
        if (lateral > allowed)
            return ::testing::AssertionFailure()
                   << "left the road at distance " << d << ": " << lateral << " from the centre, "
                   << "road half width " << centre.RoadWidth * 0.5f;
    }
    input.Release(x, 600.0f);
    world.Step();
    if (!finished)
        return ::testing::AssertionFailure() << "never reached the end of " << total << " units";
    const glm::vec3 finish = roads->GetRoadPoint(total).Position;
    if (glm::distance(go->transform()->position(), finish) > 3.0f)
        return ::testing::AssertionFailure()
               << "ended " << glm::distance(go->transform()->position(), finish)
               << " units from the finish";
    engine::DestroyImmediate(go);
    (void)test;
    return ::testing::AssertionSuccess();
}

TEST_F(ShippedLevelTest, ARunnerDraggedAlongEveryLevelReachesTheEndOnTheRoad) {
    for (const std::string& name : kLevels) {
        SCOPED_TRACE(name);
        game::RunnerLevel* level = BuildLevel(name);
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(RunWholeLevel(*this, world, *input, *level));
        engine::DestroyImmediate(level->gameObject());
    }
}

}  // namespace
}  // namespace track_test
