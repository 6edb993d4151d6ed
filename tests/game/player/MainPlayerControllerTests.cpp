/*
 * Drives the assembled player through a straight level and checks how its parts act together:
 * movement, stage modes, triggers, gun, bomb stack and animation. The fixture builds the player
 * from its template, prepares it at five units along the road in the runner stage and leaves it
 * inactive, so a test that needs running must activate it. Collisions are simulated by handing a
 * target's collider straight to OnTriggerEnter or OnTriggerExit, and the fixture's clock then
 * plays out the timed effects. Results are read from the follower, the thrower's stats, the stack
 * and the events.
 */
#include "game/player/PlayerTestWorld.h"

#include "engine/render/Animator.h"
#include "game/player/BombStackController.h"
#include "game/player/GunData.h"
#include "game/player/IMiniGameFinishChecker.h"
#include "game/player/MainPlayerController.h"
#include "game/player/PlayerAnimatorController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/player/SkillManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerFollowerInput.h"

namespace player_test {
namespace {

class MainPlayerTest : public PlayerTestWorld {
protected:
    MainPlayerTest() {
        configs.MainPlayerRunnerForwardSpeed = 8.0f;
        configs.MainPlayerMiniGameForwardSpeed = 2.0f;
        configs.MainPlayerRunnerMoveTweenSpeed = 7.0f;
        configs.MainPlayerMiniGameMoveTweenSpeed = 3.0f;
        configs.SpeedBandSpeedUpMultiplier = 2.0f;
        configs.SpeedBandSlowDownMultiplier = 0.5f;
        configs.GunStatMinPercent = 0.0f;
        configs.GunStatMaxPercent = 1000.0f;
        // The speeds above are set before the player exists, so Initialize and Prepare meet the
        // values the tests count on.
        level = MakeStraightLevel(200.0f);
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), game::PlayerTemplates::kMainPlayer);
        player = go->GetComponent<game::MainPlayerController>();
        player->Initialize(level);
        // The gun starts with 100 percent power, which is the base for the gate sums further down.
        player->Prepare(game::GunData(game::GunType::Main, 0, "", "", 100.0f, 0.0f, 50.0f), 0, 0, 0,
                        nullptr);
        player->runnerFollower->TeleportToPosition(5.0f, 0.0f);
        // The stage is chosen last, once the player is prepared; it sets the follower's forward
        // speed to 8 and leaves the player inactive.
        player->ChangeStageMode(game::GameplayStage::Runner);
        follower = player->runnerFollower.Get();
        stats = player->projectileThrower->Stats();
    }

    engine::Collider* Trigger(engine::GameObject* go) {
        // Tests pass this collider to the handlers themselves, so a target's position does not
        // decide when a hit happens.
        return go->GetComponent<engine::BoxCollider>();
    }

    game::RunnerLevel* level = nullptr;
    game::MainPlayerController* player = nullptr;
    game::RunnerFollowerBase* follower = nullptr;
    game::ProjectileThrowerStats* stats = nullptr;
};

TEST_F(MainPlayerTest, StartsInactiveAndRunsOnceActivated) {
    EXPECT_TRUE(player->IsInitialized());
    EXPECT_FALSE(player->IsActive());
    Seconds(0.5);
    EXPECT_NEAR(follower->ActiveRoadDistance(), 5.0f, 1e-4f);
    player->SetActiveState(true);
    EXPECT_TRUE(player->projectileThrower->IsActive());
    EXPECT_TRUE(player->runnerFollowerInput->IsActive());
    Seconds(1.0);
    // One second at 8 units per second takes the player from 5 to 13; the tolerance covers the
    // steps of the frame loop.
    EXPECT_NEAR(follower->ActiveRoadDistance(), 13.0f, 0.2f);
}

TEST_F(MainPlayerTest, StageModesCrossTheTweenSpeedKeysAndRestoreTheRunnerSpeed) {
    player->SetActiveState(true);
    // The forward speed takes the mini-game value of 2, and the gun is both switched off and
    // hidden.
    player->ChangeStageMode(game::GameplayStage::MiniGame);
    EXPECT_FLOAT_EQ(follower->FinalSpeed().BaseValue(), 2.0f);
    EXPECT_FLOAT_EQ(follower->moveTweenSpeed, 7.0f);  // the runner key in the mini-game
    EXPECT_FALSE(player->projectileThrower->IsActive());
    EXPECT_FALSE(player->projectileThrower->gameObject()->activeSelf());
    EXPECT_FALSE(player->playerAnimatorController->gameObject()->activeSelf());
    // Only the gun-holding parts go: the runner's body stays in view.
    engine::Transform* body = player->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    const engine::Transform* torso = body->Find("Torso");
    ASSERT_NE(torso, nullptr);
    EXPECT_TRUE(torso->gameObject()->activeInHierarchy());

    player->ChangeStageMode(game::GameplayStage::Runner);
    EXPECT_FLOAT_EQ(follower->FinalSpeed().BaseValue(), 8.0f);
    EXPECT_FLOAT_EQ(follower->moveTweenSpeed, 3.0f);  // and the mini-game key everywhere else
    // The player is still active, so returning to the runner stage has to start the gun again
    // without another SetActiveState.
    EXPECT_TRUE(player->projectileThrower->IsActive());
    EXPECT_TRUE(player->projectileThrower->gameObject()->activeSelf());

    // This stage keeps the runner's forward speed but not its gun, so the two settings do not go
    // together.
    player->ChangeStageMode(game::GameplayStage::Plinko);
    EXPECT_FLOAT_EQ(follower->FinalSpeed().BaseValue(), 8.0f);
    EXPECT_FALSE(player->projectileThrower->IsActive());
}

TEST_F(MainPlayerTest, LeavingASpeedBandRestoresTheSpeedExactlyEvenAfterAKnockBack) {
    player->SetActiveState(true);
    const float base = follower->FinalSpeed().FinalValue();
    engine::GameObject* band = Target("Band", Layer("Obstacle"), glm::vec3(0, 0, 50));
    // A backward band halves the speed and a forward one doubles it, from the two multipliers set
    // in the fixture.
    band->AddComponent<FakeSpeedBand>()->direction = game::SpeedBandDirection::Backward;
    player->OnTriggerEnter(Trigger(band));
    EXPECT_FLOAT_EQ(follower->FinalSpeed().FinalValue(), base * 0.5f);

    engine::GameObject* rock = Target("Rock", Layer("Obstacle"), glm::vec3(0, 0, 60));
    rock->AddComponent<FakeObstacle>();
    player->OnTriggerEnter(Trigger(rock));
    // Long enough for the knock-back to end while the player is still inside the band.
    Seconds(1.1);
    EXPECT_TRUE(player->IsActive());
    EXPECT_FLOAT_EQ(follower->FinalSpeed().FinalValue(), base * 0.5f);  // the band still counts

    player->OnTriggerExit(Trigger(band));
    // Exact equality on purpose: leaving the band must give back the very same float, with no
    // rounding left over from applying and removing the multiplier.
    EXPECT_EQ(follower->FinalSpeed().FinalValue(), base);
    // The direction changes after the exit, so entering again has to apply the new multiplier and
    // the exit has to remove that one.
    band->GetComponent<FakeSpeedBand>()->direction = game::SpeedBandDirection::Forward;
    player->OnTriggerEnter(Trigger(band));
    EXPECT_FLOAT_EQ(follower->FinalSpeed().FinalValue(), base * 2.0f);
    player->OnTriggerExit(Trigger(band));
    EXPECT_EQ(follower->FinalSpeed().FinalValue(), base);
}

TEST_F(MainPlayerTest, AKnockBackSlidesBackForItsDurationThenRunsOn) {
    player->SetActiveState(true);
    Seconds(1.0);
    engine::GameObject* rock = Target("Rock", Layer("Obstacle"), glm::vec3(0, 0, 60));
    rock->AddComponent<FakeObstacle>();
    player->OnTriggerEnter(Trigger(rock));
    // Taken before time moves on, as the slide is measured from here.
    const float hitAt = follower->ActiveRoadDistance();
    EXPECT_FALSE(player->IsActive());
    EXPECT_EQ(follower->CurrentMoveDirection(), game::RunnerFollowerBase::MoveDirection::Backward);
    // The two waits bracket the duration: the player is still held at 0.9 seconds and runs again
    // by 1.05.
    Seconds(0.9);
    EXPECT_FALSE(player->IsActive());
    // The follower moves although the player counts as inactive. The slide covers half the forward
    // speed, 0.5 × 8 × 0.9 = 3.6 units back.
    EXPECT_NEAR(follower->ActiveRoadDistance(), hitAt - 0.5f * 8.0f * 0.9f, 0.2f);
    Seconds(0.15);
    EXPECT_TRUE(player->IsActive());
    EXPECT_EQ(follower->CurrentMoveDirection(), game::RunnerFollowerBase::MoveDirection::Forward);
}

TEST_F(MainPlayerTest, DeathHappensOnceAndAPendingKnockBackDoesNotRevive) {
    player->SetActiveState(true);
    int deaths = 0;
    player->OnDeath.SubscribeForever([&] { ++deaths; });
    engine::GameObject* rock = Target("Rock", Layer("Obstacle"), glm::vec3(0, 0, 60));
    rock->AddComponent<FakeObstacle>();
    // The knock-back started here is still pending when death comes, and its end would normally
    // activate the player again.
    player->OnTriggerEnter(Trigger(rock));
    engine::GameObject* block = Target("Block", Layer("PreEndingBreakable"), glm::vec3(0, 0, 70));
    player->OnTriggerEnter(Trigger(block));
    // The block's trigger and this direct call may raise OnDeath just once between them.
    player->Die();
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(player->IsDead());
    EXPECT_FALSE(follower->enabled());
    // Waits past the end of the knock-back, which must leave a dead player inactive.
    Seconds(1.5);
    EXPECT_FALSE(player->IsActive());
}

TEST_F(MainPlayerTest, TheEndOfTheRoadsFinishesTheLevelOnce) {
    int finished = 0;
    player->OnLevelFinished.SubscribeForever([&] { ++finished; });
    // Five units before the end of a 200-unit road, a distance covered in about 0.6 seconds at
    // speed 8.
    follower->TeleportToPosition(195.0f, 0.0f);
    player->SetActiveState(true);
    Seconds(1.5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->IsActive());
    player->SetActiveState(true);  // even when something switches it on again
    // The follower still stands at the end of the road, so a check of the distance alone would
    // report the finish a second time.
    Seconds(0.5);
    EXPECT_EQ(finished, 1);
}

TEST_F(MainPlayerTest, APowerGateAppliesItsResultAndAHiddenPanelOnlyConsumes) {
    engine::GameObject* go = Target("Gate", Layer("MathGate"), glm::vec3(0, 0, 30));
    auto* gate = go->AddComponent<FakeGate>();
    gate->addNumber = 10.0f;
    player->OnTriggerEnter(Trigger(go));
    // The gate adds its 10 to the starting 100.
    EXPECT_FLOAT_EQ(stats->Power.FinalPercent(), 110.0f);
    EXPECT_EQ(gate->consumed, 1);

    // The same gate is entered again, so the counter shows that each entry consumes it even when
    // the power does not move.
    gate->hidden = true;
    player->OnTriggerEnter(Trigger(go));
    EXPECT_FLOAT_EQ(stats->Power.FinalPercent(), 110.0f);
    EXPECT_EQ(gate->consumed, 2);

    // The panel is shown again so that the kind alone explains why nothing is added.
    gate->hidden = false;
    gate->kind = game::MathGateKind::None;
    player->OnTriggerEnter(Trigger(go));
    EXPECT_FLOAT_EQ(stats->Power.FinalPercent(), 110.0f);
    EXPECT_EQ(gate->consumed, 3);

    // The new gun replaces the base of 100 with 180, while the gate part stays at 10.
    player->SetGunData(game::GunData(game::GunType::Main, 1, "", "", 180.0f, 0.0f, 50.0f));
    EXPECT_FLOAT_EQ(stats->Power.FinalPercent(), 190.0f);  // the gate's 10 counts once
}

TEST_F(MainPlayerTest, ABombGateReplacesIndicesOneThenZeroOfAnAllSkillStack) {
    game::BombStackController* stack = player->bombStackController.Get();
    // Powers 1 to 4 by index make each position recognizable after the swap, and the skill on each
    // bomb leaves no skill-less one to offer first.
    for (int i = 0; i < 4; ++i)
        stack->BombAt(i)->UpdatePower(static_cast<float>(i + 1), &skills.stickySkill);
    // References instead of raw pointers, because they can still be tested once the bombs are
    // destroyed.
    engine::Ref<game::Bomb> one(stack->BombAt(1)), zero(stack->BombAt(0));
    engine::GameObject* go = Target("BombGate", Layer("MathGate"), glm::vec3(0, 0, 30));
    auto* gate = go->AddComponent<FakeGate>();
    gate->kind = game::MathGateKind::Bomb;
    gate->bombs = {MakeBomb(1.0f, &skills.ricochetSkill), MakeBomb(1.0f, &skills.ricochetSkill)};
    player->OnTriggerEnter(Trigger(go));
    EXPECT_EQ(gate->consumed, 1);
    // The gate is consumed at once, but the stack is checked only after the swap has had time to
    // finish.
    Seconds(0.3);
    EXPECT_EQ(stack->BombAt(1), gate->bombs[0]);
    EXPECT_EQ(stack->BombAt(0), gate->bombs[1]);
    // The gate bombs came with power 1, so the 2 here proves that the power was taken over from
    // the bomb that was replaced.
    EXPECT_FLOAT_EQ(stack->BombAt(1)->Power(), 2.0f);
    EXPECT_FLOAT_EQ(stack->BombAt(0)->Power(), 1.0f);
    EXPECT_EQ(stack->BombAt(0)->Skill(), &skills.ricochetSkill);
    // Destroyed objects go away with the frame, so the references are tested one frame later.
    Frames(1);
    EXPECT_FALSE(one);  // the replaced bombs are gone
    EXPECT_FALSE(zero);
}

TEST_F(MainPlayerTest, AFinishLineStopsTheGunAndLocksSteering) {
    player->SetActiveState(true);
    engine::GameObject* line = Target("Finish", Layer("Default"), glm::vec3(0, 0, 30));
    // The finish line sits on the default layer and carries just this interface, so the player has
    // to recognize it by component and not by layer.
    struct Finish : engine::Component, game::IMiniGameFinishChecker {};
    line->AddComponent<Finish>();
    player->OnTriggerEnter(Trigger(line));
    EXPECT_FALSE(player->projectileThrower->IsActive());
    EXPECT_TRUE(follower->IsXLocked());
    // The player runs on towards the mini-game; only shooting and sideways steering have ended.
    EXPECT_TRUE(player->IsActive());
}

TEST_F(MainPlayerTest, YearVisualsShowOneEntryClampedToTheList) {
    ASSERT_EQ(player->handVisuals.size(), 3u);
    EXPECT_EQ(player->ActiveHandVisualIndex(), 0);
    // Index 10 is clamped to the last of the three entries, and -1 further down to the first.
    player->UpdateVisuals(10, true);
    EXPECT_EQ(player->ActiveHandVisualIndex(), 2);
    Seconds(0.4);
    // Whatever the change does to the scale on the way, it has to end at exactly 1, or the hands
    // would keep a wrong size.
    EXPECT_EQ(player->handVisualsParent->localScale(), glm::vec3(1.0f));
    player->UpdateVisuals(-1, false);
    EXPECT_EQ(player->ActiveHandVisualIndex(), 0);
}

TEST_F(MainPlayerTest, ThrowsCycleTheStackAndEachProjectileCarriesTheBombThatReachedTheHand) {
    engine::GameObject* managerObject = world.scene().CreateGameObject("Skills");
    auto* manager = managerObject->AddComponent<game::SkillManager>();
    manager->Initialize();
    manager->Prepare(player);
    game::BombStackController* stack = player->bombStackController.Get();
    std::vector<game::Bomb*> order;
    // Throws start at index 1 and end with index 0, so this is the order in which the bombs should
    // leave: 1, 2, 3, 0. Powers 1 to 4 are then given in that order.
    for (int i = 1; i <= 4; ++i) order.push_back(stack->BombAt(i % 4));
    for (int i = 0; i < 4; ++i)
        order[static_cast<std::size_t>(i)]->UpdatePower(static_cast<float>(i + 1), nullptr);
    std::vector<float> carried;
    // The power is read at the moment of the shot, because the same bomb returns to the stack and
    // is thrown again later.
    player->projectileThrower->OnShoot.SubscribeForever(
        [&](game::Projectile* p) { carried.push_back(p->GetBomb()->Power()); });
    stats->Rate.SetBasePercent(1000.0f);  // 2 per second at the fixture's rate bounds
    player->SetActiveState(true);
    // At two shots per second this leaves room for the four throws of a full cycle.
    Seconds(2.3);
    ASSERT_GE(carried.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(carried[i], static_cast<float>(i + 1)) << i;
    // The throwing animation speeds up in a straight line with the rate. At 1000 percent the first
    // term is 10; the first rate entry is taken off, and the rest is scaled by 0.93 and added to a
    // normal speed of 1.
    const float expectedSpeed =
        (stats->Rate.FinalPercent() * 0.01f - configs.MainGunRatePercentPerLevel[0]) * 0.93f + 1.0f;
    EXPECT_FLOAT_EQ(
        player->handAnimator->GetFloat(game::MainPlayerController::SpeedMultiplierHash()),
        expectedSpeed);
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

/// Pitch in degrees in -180..180, whatever way the engine reports Euler angles.
float PitchOf(const engine::Transform* t) {
    // A backward swing of 20 degrees may be reported as 340. Bringing it to -20 lets the test
    // below compare signs and sizes.
    float x = t->localEulerAngles().x;
    while (x > 180.0f) x -= 360.0f;
    while (x < -180.0f) x += 360.0f;
    return x;
}

// The figure's animation: the legs swing in opposite phase while running and rest while
// standing; a throw swings the gun hand; death lays the figure down and holds it there.
TEST_F(MainPlayerTest, TheFigureRunsThrowsAndFallsThroughItsAnimator) {
    engine::Transform* body = player->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    engine::Transform* left = body->Find("LeftLeg");
    engine::Transform* right = body->Find("RightLeg");
    engine::Transform* hand = player->transform()->Find("Gun")->Find("Hand");
    ASSERT_TRUE(left && right && hand);

    Seconds(0.3);
    EXPECT_NEAR(PitchOf(left), 0.0f, 1.0f);  // standing: legs at rest

    player->SetActiveState(true);
    float widest = 0.0f;
    float handSwing = 0.0f;
    // Sixty steps make one second. The pose is sampled in each of them, as a single reading could
    // fall between two swings.
    for (int i = 0; i < 60; ++i) {
        Seconds(1.0 / 60.0);
        const float l = PitchOf(left), r = PitchOf(right);
        // Opposite signs give a negative product. Near the middle of a swing both angles are close
        // to zero and the sign says little, so frames under 10 degrees are skipped.
        if (std::abs(l) > 10.0f) EXPECT_LT(l * r, 0.0f) << "legs in step at frame " << i;
        widest = std::max(widest, std::abs(l - r));
        handSwing = std::max(handSwing, std::abs(PitchOf(hand)));
    }
    // The widest gap between the legs counts, so 40 degrees means roughly 20 to each side.
    EXPECT_GT(widest, 40.0f);
    EXPECT_GT(handSwing, 15.0f);  // the gun threw within the second

    player->Die();
    Seconds(1.0);
    // The absolute value accepts a fall to either side. The second look, two seconds later, would
    // catch a clip that loops or returns to standing.
    EXPECT_GT(std::abs(PitchOf(body)), 60.0f);  // fallen flat
    Seconds(2.0);
    EXPECT_GT(std::abs(PitchOf(body)), 60.0f);  // the pose holds
}

}  // namespace
}  // namespace player_test
