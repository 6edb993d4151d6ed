#include "game/player/PlayerTestWorld.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "game/player/PlayerTemplates.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace player_test {
namespace {

class ProjectileThrowerTest : public PlayerTestWorld {
protected:
    explicit ProjectileThrowerTest(double dt = 1.0 / 60.0) : PlayerTestWorld(dt) {
        configs.GunMinRateProjectileCount = 0.0f;
        configs.GunMaxRateProjectileCount = 10.0f;
        configs.GunStatMinPercent = 0.0f;
        configs.GunStatMaxPercent = 100.0f;
        engine::GameObject* go = world.scene().CreateGameObject("Gun");
        thrower = go->AddComponent<game::ProjectileThrower>();
        thrower->firePoint = glm::vec3(0.0f, 1.0f, 0.0f);
    }

    /// Initialises at a rate in shots per second and counts OnBeforeShoot by game time.
    void StartAt(float shotsPerSecond) {
        thrower->Initialize(0.0f, shotsPerSecond * 10.0f, 50.0f);
        thrower->SetActiveState(true);
        thrower->OnBeforeShoot.SubscribeForever(
            [this](game::ProjectileThrower*) { shotTimes.push_back(world.time().time); });
    }

    /// Initialises at rate 0 with a bomb; each ShootWithTRS then leaves its projectile in shot.
    void ReadyToShoot() {
        thrower->Initialize(0.0f, 0.0f, 50.0f);
        thrower->SetBomb(MakeBomb(1.0f));
        thrower->OnShoot.SubscribeForever([this](game::Projectile* p) { shot = p; });
    }

    game::ProjectileThrower* thrower = nullptr;
    game::Projectile* shot = nullptr;
    std::vector<double> shotTimes;
};

TEST_F(ProjectileThrowerTest, ShotsAtRateTwoAreAtLeastHalfASecondApart) {
    StartAt(2.0f);
    Seconds(3.05);
    ASSERT_GE(shotTimes.size(), 5u);
    for (std::size_t i = 1; i < shotTimes.size(); ++i)
        EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 0.5 - 1e-9);
    // No catching up: each interval loses the part of a frame that went past it.
    EXPECT_LE(shotTimes.size(), 6u);
}

TEST_F(ProjectileThrowerTest, ChangingTheRateTakesEffectAtTheNextIntervalTest) {
    StartAt(1.0f);
    Seconds(2.01);
    const std::size_t before = shotTimes.size();
    thrower->Stats()->Rate.SetBasePercent(100.0f);  // 10 per second
    Seconds(1.0);
    // 10 per second at 60 frames per second: one shot every 6 or 7 frames (no catching up).
    EXPECT_GE(shotTimes.size() - before, 8u);
}

TEST_F(ProjectileThrowerTest, InactiveOrSwitchedOffThrowersNeverFire) {
    StartAt(5.0f);
    thrower->SetActiveState(false);
    Seconds(1.0);
    EXPECT_TRUE(shotTimes.empty());
    thrower->SetActiveState(true);
    configs.EnableProjectileThrower = false;
    Seconds(1.0);
    EXPECT_TRUE(shotTimes.empty());
}

class LongFrameThrowerTest : public ProjectileThrowerTest {
protected:
    LongFrameThrowerTest() : ProjectileThrowerTest(0.3) {}
};

TEST_F(LongFrameThrowerTest, AFrameLongerThanTheIntervalGivesOneShot) {
    StartAt(10.0f);  // interval 0.1 s, frames of 0.3 s
    Frames(4);
    EXPECT_EQ(shotTimes.size(), 4u);  // one per frame, never two to make up for lost time
}

TEST_F(ProjectileThrowerTest, AVolleyFiresOneProjectilePerAngleAndOffsetGroupedByAngle) {
    thrower->Initialize(0.0f, 0.0f, 50.0f);
    std::vector<game::Projectile*> fired;
    thrower->OnShoot.SubscribeForever([&](game::Projectile* p) { fired.push_back(p); });
    thrower->SetBomb(MakeBomb(3.0f));
    thrower->SetMuzzleData({glm::vec3(-1, 0, 0), glm::vec3(0, 0, 0), glm::vec3(1, 0, 0)},
                           {-30.0f, 30.0f});
    thrower->ShootWithTRS();
    ASSERT_EQ(fired.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const float x = fired[static_cast<std::size_t>(i)]->transform()->position().x;
        EXPECT_NEAR(x, static_cast<float>(i % 3) - 1.0f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(fired[static_cast<std::size_t>(i)]->GetBomb()->Power(), 3.0f);
    }
    EXPECT_EQ(thrower->ProjectilesInFlight(), 6);

    fired.clear();
    thrower->SetMuzzleData({}, {});
    thrower->ShootWithTRS();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0]->transform()->position().y, 1.0f, 1e-4f);  // the fire point
    EXPECT_FLOAT_EQ(fired[0]->TravelDuration(),
                    thrower->Stats()->Range.FinalValue() / configs.ProjectileTravelSpeed);
}

TEST_F(ProjectileThrowerTest, AKilledProjectileIsForgottenAndItsEventsNoLongerRelay) {
    ReadyToShoot();
    int relayed = 0;
    thrower->OnProjectileHit.SubscribeForever(
        [&](game::ProjectileThrower*, game::Projectile*, engine::GameObject*) { ++relayed; });
    thrower->ShootWithTRS();
    ASSERT_NE(shot, nullptr);
    shot->SimulateHit(nullptr);
    EXPECT_EQ(relayed, 1);
    shot->Kill();
    EXPECT_EQ(thrower->ProjectilesInFlight(), 0);
    shot->SimulateHit(nullptr);  // back in the pool, it reports to no one
    EXPECT_EQ(relayed, 1);
}

// A killed projectile goes back to its thrower's pool and is the next shot, fresh: nothing the
// last flight left running on it (here a skill's scale tween) reaches the new flight.
TEST_F(ProjectileThrowerTest, AKilledProjectileIsTheNextShotWithNothingLeftFromItsLastFlight) {
    ReadyToShoot();
    thrower->ShootWithTRS();
    ASSERT_NE(shot, nullptr);
    game::Projectile* first = shot;
    engine::GameObject* ride = world.scene().CreateGameObject("Ride");
    first->transform()->SetParent(ride->transform(), true);
    bool lateCallback = false;
    engine::DOScale(first->transform(), 3.0f, 0.5f).OnComplete([&] { lateCallback = true; });
    first->Kill();
    EXPECT_FALSE(first->gameObject()->activeSelf());
    world.Step();
    ASSERT_TRUE(engine::Ref<game::Projectile>(first));  // kept, not destroyed

    thrower->ShootWithTRS();
    EXPECT_EQ(shot, first);
    EXPECT_TRUE(shot->gameObject()->activeInHierarchy());
    EXPECT_EQ(shot->transform()->parent(), nullptr);
    EXPECT_EQ(thrower->ProjectilesInFlight(), 1);
    world.Step();
    EXPECT_EQ(shot->transform()->localScale(), glm::vec3(1.0f));  // the old scale tween is gone
    world.StepSeconds(0.6);
    EXPECT_FALSE(lateCallback);
}

// A pooled projectile keeps its visual for a next flight of the same bomb look, at the size it
// was built with, and takes the other look's visual when the bomb changes.
TEST_F(ProjectileThrowerTest, AReusedProjectileKeepsItsVisualOnlyForTheSameLook) {
    ReadyToShoot();
    skills.stickySkill.bombVisual = game::PlayerTemplates::kBombVisualSticky;
    thrower->ShootWithTRS();
    ASSERT_NE(shot->ActiveVisualTransform(), nullptr);
    const engine::Ref<engine::GameObject> visual(shot->ActiveVisualTransform()->gameObject());
    const glm::vec3 builtScale = visual->transform()->localScale();
    visual->transform()->SetLocalScale(builtScale * 2.0f);  // a skill grew it in flight
    ASSERT_NE(shot->AddNewVisual(), nullptr);
    shot->Kill();
    world.Step();

    thrower->ShootWithTRS();
    ASSERT_TRUE(visual);
    EXPECT_EQ(shot->ActiveVisualTransform(), visual->transform());
    EXPECT_EQ(visual->transform()->localScale(), builtScale);
    EXPECT_EQ(shot->VisualCount(), 1);  // the copy went with the last flight

    shot->Kill();
    thrower->SetBomb(MakeBomb(1.0f, &skills.stickySkill));
    thrower->ShootWithTRS();
    world.Step();
    EXPECT_FALSE(visual);
    ASSERT_NE(shot->ActiveVisualTransform(), nullptr);
    EXPECT_EQ(shot->ActiveVisualTransform()->gameObject()->name().rfind(
                  game::PlayerTemplates::kBombVisualSticky, 0),
              0u);
}

// The pool belongs to the thrower: a projectile killed after its thrower is gone has nowhere
// to go back to and destroys itself.
TEST_F(ProjectileThrowerTest, AProjectileOutlivingItsThrowerDestroysItselfWhenKilled) {
    ReadyToShoot();
    thrower->ShootWithTRS();
    ASSERT_NE(shot, nullptr);
    const engine::Ref<game::Projectile> alive(shot);
    engine::DestroyImmediate(thrower->gameObject());
    shot->Kill();
    world.Step();
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace player_test
