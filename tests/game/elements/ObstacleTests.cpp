// Obstacles and speed bands of the game's templates against the real player, headless: the
// runner runs into them through the physics world.

#include "game/player/PlayerTestWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/content/YearEnemyObstacleContent.h"
#include "game/elements/ObstacleDynamic.h"
#include "game/elements/ObstacleManager.h"
#include "game/elements/ObstacleRotator.h"
#include "game/elements/ObstacleSpeedBand.h"
#include "game/elements/ObstacleStatic.h"
#include "game/flow/ShaderPropertyID.h"
#include "game/player/GunData.h"
#include "game/player/HealthSystem.h"
#include "game/player/MainPlayerController.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <glm/gtc/quaternion.hpp>

namespace player_test {
namespace {

using Content = game::YearEnemyObstacleContent;

// Fixture for obstacles on a straight road of length 200. A test adds its obstacles and sets their
// fields first, then calls Run, which initialises them through the manager and starts the player.
// The constructor fills level and manager, while player and follower stay null until Run.
class ObstacleTest : public PlayerTestWorld {
protected:
    ObstacleTest() {
        configs.MainPlayerRunnerForwardSpeed = 8.0f;
        configs.SpeedBandSpeedUpMultiplier = 2.0f;
        configs.SpeedBandSlowDownMultiplier = 0.5f;
        // Add instantiates templates by name, so they have to be registered before a test asks for
        // one.
        game::GameContent::RegisterTemplates(world.templates());
        level = MakeStraightLevel(200.0f);
        engine::GameObject* m =
            world.scene().CreateGameObject("ObstacleManager", level->transform());
        manager = m->AddComponent<game::ObstacleManager>();
    }

    // T has to be a component found on the instantiated object, because the tests use the returned
    // pointer without a null check. The road distance goes on a newly added
    // RunnerLevelObjectTransform, so it is in place when Run has the manager set up the level.
    template <typename T>
    T* Add(const char* templateName, float distance) {
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), templateName, manager->transform());
        go->AddComponent<game::RunnerLevelObjectTransform>()->roadDistance = distance;
        return go->GetComponent<T>();
    }

    /// Places and initialises the obstacles, then starts the player running from distance 5.
    void Run() {
        // Level values such as length, ease or moveSpeed are set before this point, because the
        // obstacles are initialised here.
        manager->RefreshLevel(level);
        manager->Initialize(level);
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), game::PlayerTemplates::kMainPlayer);
        player = go->GetComponent<game::MainPlayerController>();
        player->Initialize(level);
        player->Prepare(game::GunData(), 0, 0, 0, nullptr);
        // The player is placed before the Runner stage and the active state switch it on, so each
        // run starts from the same point. A block at 15 is then 10 units ahead.
        player->runnerFollower->TeleportToPosition(5.0f, 0.0f);
        player->ChangeStageMode(game::GameplayStage::Runner);
        player->SetActiveState(true);
        follower = player->runnerFollower.Get();
    }

    game::RunnerLevel* level = nullptr;
    game::ObstacleManager* manager = nullptr;
    game::MainPlayerController* player = nullptr;
    game::RunnerFollowerBase* follower = nullptr;
};

TEST_F(ObstacleTest, OneTouchKnocksBackAndRemovesAnObstacleOfHitCountOne) {
    configs.ObstacleHitCount = 1;
    auto* block = Add<game::ObstacleStatic>(Content::kObstacleBlock, 15.0f);
    Run();
    // The step limit ends the loop even if the runner never meets the block. The count below then
    // fails instead of the test hanging.
    for (int i = 0; i < 600 && player->KnockBackCount() == 0; ++i) world.Step();
    EXPECT_EQ(player->KnockBackCount(), 1);
    // The touch and the removal need not fall in the same step, so one more step passes before the
    // block is checked.
    world.Step();
    EXPECT_FALSE(block->gameObject()->activeSelf());
    Seconds(2.0);
    EXPECT_EQ(player->KnockBackCount(), 1);
    EXPECT_GT(follower->ActiveRoadDistance(), 16.0f);  // ran on through where it stood
}

TEST_F(ObstacleTest, AnObstacleOfHitCountThreeLastsTwoTouches) {
    configs.ObstacleHitCount = 3;
    auto* block = Add<game::ObstacleStatic>(Content::kObstacleBlock, 15.0f);
    Run();
    int touches = 0;
    // The loop ends once the block goes inactive, and touches then holds the count as of that
    // step. While the count stands at 2 the block must still be there, so only the third touch may
    // remove it.
    for (int i = 0; i < 600 && block->gameObject()->activeSelf(); ++i) {
        world.Step();
        touches = player->KnockBackCount();
        if (touches == 2) EXPECT_TRUE(block->gameObject()->activeSelf());
    }
    EXPECT_EQ(touches, 3);
    EXPECT_FALSE(block->gameObject()->activeSelf());
}

TEST_F(ObstacleTest, ExplosionDamageWearsAnObstacleOutOnce) {
    configs.ObstacleHitCount = 3;
    auto* block = Add<game::ObstacleStatic>(Content::kObstacleBlock, 50.0f);
    Run();
    int worn = 0;
    block->OnBeforeDestroyed.SubscribeForever([&](game::ObstacleBase*) { ++worn; });
    game::HealthSystem* health = block->healthSystem.Get();
    health->TakeDamage(-5.0f);  // refused: no healing past the maximum
    EXPECT_FLOAT_EQ(health->CurrentHealth(), 3.0f);
    // The block starts with 3 health from its hit count. The first 2.5 leaves 0.5, the second uses
    // that up, and the third finds a dead obstacle and must not raise the event again, so worn
    // stays at 1.
    health->TakeDamage(2.5f);
    health->TakeDamage(2.5f);
    health->TakeDamage(2.5f);
    EXPECT_EQ(worn, 1);
    EXPECT_TRUE(health->IsDead());
    world.Step();
    EXPECT_FALSE(block->gameObject()->activeSelf());
}

TEST_F(ObstacleTest, ABackwardBandSlowsWhileOnItAndRestoresTheSpeedExactly) {
    auto* band = Add<game::ObstacleSpeedBand>(Content::kSpeedBand, 20.0f);
    band->slideDirection = game::SpeedBandDirection::Backward;
    band->length = 5.0f;
    Run();
    // Read before the first step, while the player is still at distance 5 and the band at 20 has
    // not touched the speed.
    const float base = follower->FinalSpeed().FinalValue();
    // The trigger's 5 units of length give 2 texture lengths.
    EXPECT_NEAR(
        band->RuntimeMaterial()->GetTextureScale(game::ShaderPropertyID::_DoubleColorMap()).y, 2.0f,
        1e-3f);
    bool slowed = false;
    for (int i = 0; i < 240; ++i) {
        world.Step();
        // Not each step has to be slow, but a slow one must show exactly half of base. A gradual
        // change of speed would fail here.
        if (follower->FinalSpeed().FinalValue() < base) {
            slowed = true;
            EXPECT_FLOAT_EQ(follower->FinalSpeed().FinalValue(), base * 0.5f);
        }
    }
    EXPECT_TRUE(slowed);
    // 25 is the band's distance of 20 plus its whole length of 5, so the player is past it
    // whichever part of the band sits at 20.
    EXPECT_GT(follower->ActiveRoadDistance(), 25.0f);
    // Compared without tolerance, unlike the slowed speed above: leaving the band must give back
    // the very same float, so repeated bands cannot make the speed drift.
    EXPECT_EQ(follower->FinalSpeed().FinalValue(), base);
    EXPECT_TRUE(band->gameObject()->activeSelf());
    EXPECT_EQ(player->KnockBackCount(), 0);
    // The arrows scroll: the offset runs from 0 toward -1.
    const float y =
        band->RuntimeMaterial()->GetTextureOffset(game::ShaderPropertyID::_DoubleColorMap()).y;
    EXPECT_LT(y, 0.0f);
    EXPECT_GT(y, -1.0f);
}

TEST_F(ObstacleTest, ARotatorTurnsOnceEveryFourSecondsAtNinetyDegrees) {
    auto* spinner = Add<game::ObstacleStatic>(Content::kObstacleSpinner, 150.0f);
    Run();
    engine::Transform* part = spinner->rotator->rotatingObject.Get();
    const glm::quat start = part->localRotation();
    Seconds(1.0);
    // The dot product of two unit quaternions is the cosine of half the angle between them. After
    // one second the part has turned 90 degrees, which gives cos(45), about 0.707.
    EXPECT_NEAR(std::fabs(glm::dot(part->localRotation(), start)), std::cos(glm::radians(45.0f)),
                0.03f);
    Seconds(3.0);
    // Four seconds make 360 degrees. A full turn can come back as the negated quaternion, which is
    // the same rotation with a dot product of -1, hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(part->localRotation(), start)), 1.0f, 0.01f);
    Seconds(1.0);  // and on, without end
    EXPECT_NEAR(std::fabs(glm::dot(part->localRotation(), start)), std::cos(glm::radians(45.0f)),
                0.03f);
}

TEST_F(ObstacleTest, ASliderPatrolsBetweenItsEnds) {
    auto* slider = Add<game::ObstacleDynamic>(Content::kObstacleSlider, 150.0f);
    slider->start = glm::vec3(-2.0f, 0.0f, 0.0f);
    slider->end = glm::vec3(2.0f, 0.0f, 0.0f);
    slider->moveSpeed = 4.0f;
    slider->ease = "Linear";
    Run();
    // Initialising alone puts the moving part at its start. From -2 to 2 is 4 units, so at speed 4
    // one pass takes a second: x is 2 after 1.0 s and back at 0 after 1.5 s. The linear ease is
    // what makes the halfway time match the halfway point.
    EXPECT_NEAR(slider->movingObject->localPosition().x, -2.0f, 1e-4f);
    Seconds(1.0);
    EXPECT_NEAR(slider->movingObject->localPosition().x, 2.0f, 0.1f);
    Seconds(0.5);
    EXPECT_NEAR(slider->movingObject->localPosition().x, 0.0f, 0.1f);
}

TEST_F(ObstacleTest, ASecondKnockBackRunsItsFullDuration) {
    Run();
    Seconds(0.5);
    player->ObstacleHit(nullptr);
    Seconds(0.6);
    // The hits come at 0.5 s and 1.1 s. At 1.7 s the player must still be down, 1.2 s after the
    // first hit but only 0.6 s after the second. At 2.2 s, 1.1 s after the second hit, control is
    // back.
    player->ObstacleHit(nullptr);  // the first one's recovery must not end this one early
    Seconds(0.6);
    EXPECT_FALSE(player->IsActive());
    Seconds(0.5);
    EXPECT_TRUE(player->IsActive());
    EXPECT_EQ(player->KnockBackCount(), 2);
}

TEST_F(ObstacleTest, BadLevelValuesAreRefused) {
    // Run is not called here: the values are checked on an obstacle that has not been initialised.
    auto* slider = Add<game::ObstacleDynamic>(Content::kObstacleSlider, 150.0f);
    std::string error;
    slider->ease = "Wobbly";
    EXPECT_FALSE(slider->ValidateLevelValues(error));
    // The message has to name the refused ease, so that a wrong level value can be found from the
    // error text.
    EXPECT_NE(error.find("Wobbly"), std::string::npos);
    slider->ease = "OutBack";
    EXPECT_TRUE(slider->ValidateLevelValues(error));
    // Left without a value, so it may be read only after AxisVector has returned true. The cast to
    // 3 makes an axis that the function must refuse.
    glm::vec3 axis;
    EXPECT_FALSE(
        game::ObstacleRotator::AxisVector(static_cast<game::ObstacleRotator::Axis>(3), axis));
    EXPECT_TRUE(game::ObstacleRotator::AxisVector(game::ObstacleRotator::Axis::Z, axis));
    EXPECT_EQ(axis, glm::vec3(0.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace player_test
