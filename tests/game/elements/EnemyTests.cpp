/*
 * Puts enemies from the game's templates on a straight road and checks what damage sets off. A hit
 * goes through TakeDamage, which lowers the health and reports it; the killing hit raises the
 * death event, which the manager passes on, and starts the reward, the fall and the hiding of the
 * health display. Rewards are followed through a wallet whose changes are recorded. Tests add an
 * enemy, set its fields and then call Ready, because the level starts with the values it finds at
 * that point.
 */
#include "game/track/TrackTestWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/ui/Image.h"
#include "game/content/GameContent.h"
#include "game/content/YearEnemyObstacleContent.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/elements/EnemyAnimationController.h"
#include "game/elements/EnemyHealthDisplay.h"
#include "game/elements/EnemyManager.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/elements/SimpleEnemy.h"
#include "game/elements/StaticEnemy.h"
#include "game/flow/TagsAndLayers.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <memory>

namespace track_test {
namespace {

using game::EnemyBase;
using game::SimpleEnemy;
using game::StaticEnemy;
using Content = game::YearEnemyObstacleContent;

/// Enemies of the game's templates under an enemy manager on a straight road, paying into a
/// wallet with income multiplier 1.5.
class EnemyTest : public TrackTestWorld {
protected:
    // The physics world, the dead material's name and the templates are in place before any enemy
    // is created from them. With the multiplier of 1.5, a reward of 10 arrives as 15, so a missing
    // or doubled multiplier shows in the amount.
    EnemyTest() : wallet(std::make_unique<game::PlayerWallet>("TestWallet", 0, 0, true)) {
        world.Add<engine::PhysicsWorld>();
        configs.EnemyDeadMaterial = "EnemyDead";
        game::GameContent::RegisterTemplates(world.templates());
        wallet->SetIncomeMultiplier(1.5f);
        sub = wallet->OnCurrencyChanged.Subscribe(
            [this](game::PlayerWallet*, const game::TransactionData& t) {
                transactions.push_back(t);
            });
        level = MakeLevel();
        AddStraight(level->roadManager.Get(), 60.0f);
        engine::GameObject* m = world.scene().CreateGameObject("EnemyManager", level->transform());
        manager = m->AddComponent<game::EnemyManager>();
    }

    // The enemy becomes a child of the manager, and its place on the road is set by distance. The
    // wallet is handed over here so that rewards reach the recorded one. The result is null if the
    // template has no component of the type asked for.
    template <typename T = SimpleEnemy>
    T* Add(const char* templateName, float distance) {
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), templateName, manager->transform());
        auto* placement = go->AddComponent<game::RunnerLevelObjectTransform>();
        placement->roadDistance = distance;
        T* enemy = go->GetComponent<T>();
        if (auto* simple = dynamic_cast<SimpleEnemy*>(enemy)) simple->wallet = wallet.get();
        return enemy;
    }

    std::unique_ptr<game::PlayerWallet> wallet;
    engine::Subscription sub;
    std::vector<game::TransactionData> transactions;
    game::RunnerLevel* level = nullptr;
    game::EnemyManager* manager = nullptr;
};

TEST_F(EnemyTest, BombsFindTheEnemyThroughItsMovingPart) {
    SimpleEnemy* enemy = Add(Content::kEnemy, 20.0f);
    Ready(level);
    // A short run lets the enemy and its collider settle at distance 20 before the query.
    Seconds(0.1);
    auto* physics = world.Get<engine::PhysicsWorld>();
    engine::Collider* found[4] = {};
    const unsigned mask = engine::Layers::GetMask({game::TagsAndLayers::EnemyLayerName});
    // Room for four results although one is expected, so a second collider on the enemy layer
    // would show up in the count. Triggers are included in the search.
    const int n = physics->OverlapSphere(glm::vec3(0.0f, 0.5f, 20.0f), 0.3f, found, 4, mask,
                                         engine::QueryTriggerInteraction::Collide);
    ASSERT_EQ(n, 1);
    // The collider that was hit does not have to be on the enemy's own object, so the lookup
    // climbs through the parents.
    EXPECT_EQ(found[0]->gameObject()->GetComponentInParent<game::IEnemy>(),
              static_cast<game::IEnemy*>(enemy));
}

// From 5, hits of 2 give 3 and 1. The third would give -1: health stops at 0 and the death event
// replaces the health update. The fourth hits a dead enemy and must not raise a second death.
TEST_F(EnemyTest, HealthDropsToDeathOnceWithoutAnUpdateForTheKillingHit) {
    SimpleEnemy* enemy = Add(Content::kEnemy, 20.0f);
    enemy->_maxHealth = 5.0f;
    Ready(level);
    std::vector<float> updates;
    int deaths = 0, relayed = 0;
    enemy->OnHealthUpdated.SubscribeForever([&](float h) { updates.push_back(h); });
    enemy->OnDie.SubscribeForever([&](EnemyBase*) { ++deaths; });
    manager->OnEnemyDied.SubscribeForever([&](EnemyBase*) { ++relayed; });
    for (int i = 0; i < 4; ++i) enemy->TakeDamage(2.0f);
    EXPECT_EQ(updates, (std::vector<float>{3.0f, 1.0f}));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(relayed, 1);
    EXPECT_FALSE(enemy->IsAlive());
    EXPECT_FLOAT_EQ(enemy->CurrentHealth(), 0.0f);
    // Killed: the collider is off, so bombs pass through; the dead look is on.
    EXPECT_FALSE(enemy->mCollider->enabled());
    EXPECT_EQ(enemy->mRenderer->sharedMaterial(), Content::FindMaterial("EnemyDead"));
}

// 10 times 1.5 is 15; a multiplier applied both by the enemy and by the wallet would give 22.5.
TEST_F(EnemyTest, AnImmediateRewardAppliesTheIncomeMultiplierOnce) {
    SimpleEnemy* enemy = Add(Content::kEnemy, 20.0f);
    enemy->moneyReward = 10;
    Ready(level);
    enemy->TakeDamage(1000.0f);
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), 15.0f);
    EXPECT_EQ(transactions[0].SourceID, "EnemyMoneyReward");
    EXPECT_EQ(transactions[0].CurrencyAnimation, game::CurrencyAnimation::Text);
    // The text for a reward of 10 shows the multiplied amount, so the player reads the same number
    // that was paid.
    EXPECT_NE(wallet->CreateTextWithIcon(10, true).find("15"), std::string::npos);
}

TEST_F(EnemyTest, APickupRewardGrowsAndPaysOnlyWhenTouched) {
    SimpleEnemy* enemy = Add(Content::kEnemy, 20.0f);
    // Set before Ready, so the reward waits in a pickup and the death itself pays nothing.
    enemy->giveMoneyImmediate = false;
    enemy->moneyReward = 10;
    Ready(level);
    game::PreEndingRoadCollectable* pickup = enemy->collectableMoney.Get();
    ASSERT_NE(pickup, nullptr);
    enemy->TakeDamage(1000.0f);
    EXPECT_TRUE(transactions.empty());
    // Time for the pickup to grow to its full scale of 2 and for the enemy component to switch
    // itself off.
    Seconds(0.7);
    EXPECT_TRUE(pickup->IsActive());
    EXPECT_TRUE(Near(pickup->transform()->localScale(), glm::vec3(2.0f)));
    EXPECT_FALSE(enemy->enabled());
    // Called directly in place of a touch. The payment has a different source ID than an immediate
    // reward, while the multiplier still counts once.
    EXPECT_TRUE(pickup->Collect());
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), 15.0f);
    EXPECT_EQ(transactions[0].SourceID, "breakable_reward");
}

TEST_F(EnemyTest, RewardsOffPayNothing) {
    SimpleEnemy* enemy = Add(Content::kEnemy, 20.0f);
    enemy->enableMoneyReward = false;
    Ready(level);
    enemy->TakeDamage(1000.0f);
    // The same wait as in the pickup test, so a late payment or a pickup that appears after a
    // delay would be noticed.
    Seconds(0.7);
    EXPECT_TRUE(transactions.empty());
    EXPECT_FALSE(enemy->collectableMoney->IsActive());
}

// The ends are 2 apart and the speed is 2, so x should be 0 after half a second, 1 after one
// second and 0 again on the way back. The linear ease is needed for the half-way values to fall at
// half time.
TEST_F(EnemyTest, APatrolRunsBetweenItsEndsAndStopsAtDeath) {
    SimpleEnemy* walker = Add(Content::kEnemy, 20.0f);
    walker->start = glm::vec3(-1.0f, 0.0f, 0.0f);
    walker->end = glm::vec3(1.0f, 0.0f, 0.0f);
    walker->moveSpeed = 2.0f;  // one leg per second
    walker->ease = "Linear";
    SimpleEnemy* stander = Add(Content::kEnemy, 30.0f);
    stander->start = glm::vec3(0.5f, 0.0f, 0.0f);
    Ready(level);
    engine::Transform* part = walker->movingObjTransform.Get();
    EXPECT_TRUE(Near(part->localPosition(), walker->start));
    Seconds(0.5);
    EXPECT_NEAR(part->localPosition().x, 0.0f, 0.05f);
    Seconds(0.5);
    EXPECT_NEAR(part->localPosition().x, 1.0f, 0.05f);
    Seconds(0.5);  // yoyo: back towards start
    EXPECT_NEAR(part->localPosition().x, 0.0f, 0.05f);
    walker->TakeDamage(1000.0f);
    // Copied at the moment of death: the moving part must still be there half a second later.
    const glm::vec3 at = part->localPosition();
    Seconds(0.5);
    EXPECT_TRUE(Near(part->localPosition(), at));
    // A standing enemy stays at its start, and its animation controller switches itself off.
    Seconds(1.0);
    EXPECT_TRUE(Near(stander->movingObjTransform->localPosition(), stander->start));
    auto* standerAnimation =
        stander->gameObject()->GetComponentInChildren<game::EnemyAnimationController>(true);
    ASSERT_NE(standerAnimation, nullptr);
    EXPECT_FALSE(standerAnimation->enabled());
}

TEST_F(EnemyTest, AnimationFollowsTheMoveAndStaysDeadAfterDeath) {
    SimpleEnemy* walker = Add(Content::kEnemy, 20.0f);
    walker->start = glm::vec3(1.0f, 0.0f, 0.0f);
    walker->end = glm::vec3(-1.0f, 0.0f, 0.0f);
    walker->moveSpeed = 2.0f;
    walker->ease = "Linear";
    Ready(level);
    auto* animation =
        walker->gameObject()->GetComponentInChildren<game::EnemyAnimationController>();
    // After 0.3 seconds the walker has gone 0.6 of its 2 units, from 1 to about 0.4, so it is
    // still on its first leg and has not turned.
    Seconds(0.3);
    // Moving toward smaller world x.
    EXPECT_EQ(animation->AnimationState(), game::EnemyAnimationState::RightStrafe);
    walker->TakeDamage(1000.0f);
    // Half a second leaves time for a movement update to replace the death state if it still
    // could.
    Seconds(0.5);
    EXPECT_EQ(animation->AnimationState(), game::EnemyAnimationState::Die);
}

// A patrolling enemy has its movement to stop first, so both kinds are checked for the same final
// pose.
TEST_F(EnemyTest, TheFigureFallsOverAtDeathWhetherItStandsOrPatrols) {
    SimpleEnemy* stander = Add(Content::kEnemy, 20.0f);
    SimpleEnemy* walker = Add(Content::kEnemy, 30.0f);
    walker->start = glm::vec3(1.0f, 0.0f, 0.0f);
    walker->end = glm::vec3(-1.0f, 0.0f, 0.0f);
    walker->moveSpeed = 2.0f;
    Ready(level);
    Seconds(0.5);
    // The fall tilts the model below the moving part, not the moving part itself.
    auto pitchOf = [](SimpleEnemy* e) {
        return e->movingObjTransform->Find("Model")->localEulerAngles().x;
    };
    // The wide tolerance leaves room for a slight lean while alive, yet stays far from the 82
    // degrees of the fall.
    for (SimpleEnemy* e : {stander, walker}) EXPECT_NEAR(pitchOf(e), 0.0f, 7.0f);
    stander->TakeDamage(1000.0f);
    walker->TakeDamage(1000.0f);
    Seconds(1.0);
    for (SimpleEnemy* e : {stander, walker}) {
        EXPECT_NEAR(pitchOf(e), 82.0f, 1.0f);  // lying on its back, away from the runner
        // The torso carries the dead look.
        EXPECT_EQ(e->mRenderer->sharedMaterial()->name(), "EnemyDead");
    }
}

TEST_F(EnemyTest, TheHealthBarFollowsHealthAndHidesAtDeath) {
    SimpleEnemy* enemy = Add(Content::kEnemy, 20.0f);
    enemy->_maxHealth = 4.0f;
    Ready(level);
    // One step lets the display take over the starting health before its fill is read.
    world.Step();
    auto* bar = enemy->gameObject()->GetComponentInChildren<game::EnemyHealthDisplay>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount(), 1.0f);
    enemy->TakeDamage(1.0f);
    // 3 of 4 is left. No step lies between the hit and this check, so the bar has to follow the
    // health event at once.
    EXPECT_FLOAT_EQ(bar->fillImage->fillAmount(), 0.75f);
    enemy->TakeDamage(10.0f);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    // A maximum of 0 shows an empty bar instead of dividing by it.
    EXPECT_FLOAT_EQ(game::EnemyHealthDisplay::FillFor(3.0f, 0.0f), 0.0f);
    // 9 of 4 would be 2.25; the fill stops at 1.
    EXPECT_FLOAT_EQ(game::EnemyHealthDisplay::FillFor(9.0f, 4.0f), 1.0f);
}

TEST_F(EnemyTest, AStaticEnemyShowsItsHealthAndHidesItsBlockAtDeath) {
    struct Case {
        float health;
        const char* text;
    };
    // Health is rounded with ties to the even number and never shown below 1: 2.5 gives 2 and 3.5
    // gives 4, while 0.3 would round to 0 and shows 1, so a living block does not read as dead.
    for (const Case& c : {Case{1.4f, "1"}, Case{0.3f, "1"}, Case{2.5f, "2"}, Case{3.5f, "4"}})
        EXPECT_EQ(StaticEnemy::HealthText(c.health), c.text) << c.health;
    auto* block = Add<StaticEnemy>(Content::kEnemyBlock, 20.0f);
    block->_maxHealth = 3.0f;
    Ready(level);
    block->TakeDamage(1.0f);
    EXPECT_EQ(block->healthText->text(), "2");
    // More than the 2 that are left, so this hit kills; block and number are both hidden.
    block->TakeDamage(5.0f);
    EXPECT_FALSE(block->blockTransform->gameObject()->activeSelf());
    EXPECT_FALSE(block->healthText->gameObject()->activeSelf());
    // No reward is set here: the template's own pays 15 after the multiplier, which means 10
    // before it.
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), 15.0f);
}

}  // namespace
}  // namespace track_test
