/*
 * Checks how scenery copies are laid out beside a road: how many there are, where they stand and
 * how they are cleared. The fixture turns all forward and side jitter off, so the expected
 * positions follow from interval, side distance and road width alone, and single tests switch one
 * setting back on. Each test sets the manager up first and then hands it a readied road, because
 * the settings are read when the copies are generated.
 */
#include "TrackTestWorld.h"

#include "engine/core/Random.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/track/EnvironmentManager.h"

#include <cmath>

namespace track_test {
namespace {

using game::EnvironmentManager;

/// A straight chain of the given length, 6 wide, and a manager with one scenery template.
class EnvironmentTest : public TrackTestWorld {
protected:
    EnvironmentTest() {
        world.templates().Register("Stone", [](engine::Scene& s, engine::Transform* p) {
            return s.CreateGameObject("Stone", p);
        });
        manager = world.scene().CreateGameObject("Environment")->AddComponent<EnvironmentManager>();
        manager->environmentAssetPrefabs = {"Stone"};
        manager->forwardInterval = 7.0f;
        manager->sideDistance = 2.0f;
        manager->forwardIntervalRandomness = 0.0f;
        manager->sideDistanceRandomness = 0.0f;
        manager->random = &random;
        manager->Initialize();
    }

    // Each call makes a new level and leaves earlier ones in the scene, so the manager works on
    // the chain it is handed.
    game::RoadManager* Road(float length) {
        game::RunnerLevel* level = MakeLevel();
        AddStraight(level->roadManager.Get(), length);
        Ready(level);
        return level->roadManager.Get();
    }

    // The road runs along x = 0, so the sign of x tells the side. A copy exactly on the centre
    // line would count for neither.
    int CountSide(float sign) const {
        int n = 0;
        for (engine::Transform* t : manager->EnvironmentAssets())
            n += t->position().x * sign > 0.0f ? 1 : 0;
        return n;
    }

    // The fixed seed gives the same draws in each run, which the jitter test relies on.
    engine::Random random{1234};
    EnvironmentManager* manager = nullptr;
};

TEST_F(EnvironmentTest, CopiesPerSideFollowTheIntervalAndPlacement) {
    struct Case {
        EnvironmentManager::Placement placement;
        float length;
        int left;
        int right;
    };
    // The count per side is the length over the interval, rounded down: 70 / 7 = 10, 75 / 7 = 10.7
    // gives 10, and 6 / 7 gives none.
    const Case cases[] = {
        {EnvironmentManager::Placement::Both, 70.0f, 10, 10},
        {EnvironmentManager::Placement::Both, 75.0f, 10, 10},
        {EnvironmentManager::Placement::Left, 70.0f, 10, 0},
        {EnvironmentManager::Placement::Right, 35.0f, 0, 5},
        {EnvironmentManager::Placement::Both, 6.0f, 0, 0},  // shorter than one interval
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.placement) << " " << c.length);
        manager->placement = c.placement;
        manager->GenerateEnvironmentAssets(Road(c.length));
        EXPECT_EQ(CountSide(-1.0f), c.left);
        EXPECT_EQ(CountSide(1.0f), c.right);
        EXPECT_EQ(manager->EnvironmentAssets().size(), static_cast<std::size_t>(c.left + c.right));
        manager->DestroyEnvironmentAssets();
        EXPECT_TRUE(manager->EnvironmentAssets().empty());
        // No frame is stepped in between, so the copies have to leave the hierarchy within the
        // call itself.
        EXPECT_EQ(manager->transform()->childCount(), 0);
    }
}

TEST_F(EnvironmentTest, CopiesStandEvenlyBesideTheEdge) {
    manager->placement = EnvironmentManager::Placement::Right;
    // Equal bounds pin the height. The expected x is half the road width plus the side distance, 3
    // + 2 = 5, and the first copy stands at the very start, the tenth at 63.
    manager->heightMin = manager->heightMax = 0.5f;
    manager->GenerateEnvironmentAssets(Road(70.0f));
    const auto copies = manager->EnvironmentAssets();
    ASSERT_EQ(copies.size(), 10u);
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_TRUE(
            Near(copies[i]->position(), glm::vec3(5.0f, 0.5f, 7.0f * static_cast<float>(i))));
}

TEST_F(EnvironmentTest, SideJitterRunsAlongRightOnBothSides) {
    manager->sideDistanceRandomness = 1.0f;  // +-1 unit along the road's right vector
    manager->GenerateEnvironmentAssets(Road(70.0f));
    for (engine::Transform* t : manager->EnvironmentAssets()) {
        const float x = t->position().x;
        // Left copies sit at -5 + r, right copies at 5 + r, with r = +-1: on the left a positive
        // jitter brings a copy closer to the road.
        EXPECT_TRUE(std::fabs(std::fabs(x) - 5.0f) == 1.0f) << x;
    }
    // Needs at least one left copy that drew +1, as -5 + 1 = -4. The placement is left at its
    // default here, so that default has to include the left side.
    bool closerOnLeft = false;
    for (engine::Transform* t : manager->EnvironmentAssets())
        closerOnLeft |= t->position().x == -4.0f;
    EXPECT_TRUE(closerOnLeft);
}

TEST_F(EnvironmentTest, AZeroIntervalIsRefusedWithAWarning) {
    manager->forwardInterval = 0.0f;
    manager->GenerateEnvironmentAssets(Road(70.0f));
    EXPECT_TRUE(manager->EnvironmentAssets().empty());
    EXPECT_TRUE(log.Contains("Forward Interval is zero which leads NaN issue"));
}

TEST_F(EnvironmentTest, UnknownTemplatesAreLeftOutAndHeightsAreOrdered) {
    manager->environmentAssetPrefabs = {"Missing", "Stone"};
    manager->placement = EnvironmentManager::Placement::Left;
    manager->GenerateEnvironmentAssets(Road(14.0f));
    // 14 / 7 = 2 places on the left, and both are filled although one of the two names has no
    // template.
    EXPECT_EQ(manager->EnvironmentAssets().size(), 2u);
    EXPECT_TRUE(log.Contains("Missing"));

    // Bounds given the wrong way round are swapped, not clamped to each other.
    manager->heightMin = 3.0f;
    manager->heightMax = 1.0f;
    manager->ValidateHeights();
    EXPECT_EQ(manager->heightMin, 1.0f);
    EXPECT_EQ(manager->heightMax, 3.0f);
}

}  // namespace
}  // namespace track_test
