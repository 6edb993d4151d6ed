// Bomb containers: damage, coin batches by the drop limits, the bomb landing inside, the shared
// shake, the explosion, and the coins they drop landing on the road and reaching the holder.

#include "MiniGameTestWorld.h"

#include "engine/render/TextMesh3D.h"
#include "game/minigames/MiniGameItemContainer.h"

namespace minigame_test {
namespace {

using game::MiniGameItemContainer;

class ContainerTest : public MiniGameTestWorld {
protected:
    ContainerTest() : MiniGameTestWorld(2.0f) {}

    MiniGameItemContainer* PlaceContainer(float distance) {
        game::MiniGameItem* item = Place(game::MiniGameTemplates::kContainer, distance);
        item->containerHealth = 10.0f;  // as a level file sets it
        containerItems.push_back(item);
        return item->gameObject()->GetComponentInChildren<MiniGameItemContainer>();
    }

    /// Coin items the containers dropped so far (landed and adopted by the manager).
    int DroppedCoins() const {
        int n = 0;
        for (const auto& ref : items->MiniGameItems())
            if (auto* item = dynamic_cast<game::MiniGameItem*>(ref.Get()); item && item->isRawItem)
                ++n;
        return n;
    }

    std::vector<game::MiniGameItem*> containerItems;
};

TEST_F(ContainerTest, HitsDropOneBatchPerLimitPassedAndTheLastOneExplodes) {
    MiniGameItemContainer* c = PlaceContainer(50.0f);
    Ready(level);
    ASSERT_TRUE(c->IsActive());
    EXPECT_EQ(c->bombCountText->text(), "10");
    int exploded = 0;
    auto sub = c->OnExploded.Subscribe([&](MiniGameItemContainer*) { ++exploded; });

    c->Damage(3);  // 70 % <= 80 %
    Seconds(0.7);
    EXPECT_EQ(DroppedCoins(), 1);
    c->Damage(5);  // 20 %: the limits 60 and 40, not 20 (20 x 0.01 is just below 2 / 10 in floats)
    Seconds(0.7);
    EXPECT_EQ(DroppedCoins(), 3);
    EXPECT_EQ(c->bombCountText->text(), "2");
    c->Damage(2);  // the limits 20 and 0, and the explosion starts
    EXPECT_FALSE(c->CanBeExploded());
    EXPECT_FALSE(c->CanAddBomb());
    EXPECT_EQ(c->bombCountText->text(), "1");  // a dead container still shows 1
    Seconds(1.0);
    EXPECT_EQ(DroppedCoins(), 5);  // the check after the explosion adds nothing
    EXPECT_EQ(exploded, 1);
    EXPECT_FALSE(c->IsActive());
    EXPECT_FALSE(c->bombCountText->gameObject()->activeSelf());
    // The broken barrel left its item for the manager, so bombs no longer find an item there.
    EXPECT_EQ(c->transform()->parent(), items->transform());
    EXPECT_FALSE(c->TryForceExplode());  // once only
}

TEST_F(ContainerTest, OneBigHitDropsEveryBatchAtOnce) {
    MiniGameItemContainer* c = PlaceContainer(50.0f);
    configs.ItemDropCountPerSequence = 2;
    Ready(level);
    c->Damage(10);
    Seconds(1.0);
    EXPECT_EQ(DroppedCoins(), 10);
    EXPECT_EQ(c->LastDropIndex(), 5);
    EXPECT_FLOAT_EQ(c->CurrentHealth(), 0.0f);
}

TEST_F(ContainerTest, DroppedCoinsLandOnTheRoadAndAreCollectedByTheirRoadDistance) {
    MiniGameItemContainer* c = PlaceContainer(50.0f);
    Ready(level);
    c->Damage(10);
    Seconds(1.0);
    ASSERT_EQ(DroppedCoins(), 5);
    for (const auto& ref : items->MiniGameItems()) {
        auto* coin = dynamic_cast<game::MiniGameItem*>(ref.Get());
        if (!coin || !coin->isRawItem) continue;
        const glm::vec3 p = coin->transform()->position();
        // On the road surface (raised to 2 here), half a coin up, not at height 0.
        EXPECT_NEAR(p.y, 2.0f + coin->ItemHeight() * 0.5f, 1e-3f);
        EXPECT_NEAR(coin->RoadDistance(), roads->GetClosestLevelSample(p).TotalDistance, 1e-2f);
        EXPECT_EQ(coin->transform()->parent(), items->transform());  // it dies with the level
        EXPECT_TRUE(coin->CanBeCollected());
    }
    // Run past them: every coin reaches the holder, exactly one each.
    float player = 0.0f;
    auto push = PushCollectedItems(player);
    player = 60.0f;
    PlayerAt(player);
    Seconds(5.0);
    EXPECT_EQ(Holder()->CurrentCoinCount(), 5);
}

TEST_F(ContainerTest, ABombLandingInsidePlaysItsEffectAndTheEffectCopyGoesAway) {
    MiniGameItemContainer* c = PlaceContainer(50.0f);
    Ready(level);
    c->Damage(1);
    engine::Transform* parent = c->transform()->parent();
    const int before = parent->childCount();
    EXPECT_TRUE(c->DropBombInside());
    ASSERT_EQ(parent->childCount(), before + 1);  // the burst copy beside the barrel
    engine::Ref<engine::GameObject> burst(parent->GetChild(before)->gameObject());
    Seconds(3.0);
    EXPECT_FALSE(burst) << "one copy per bomb, each removed once played";
    c->Damage(20);
    EXPECT_FALSE(c->DropBombInside());  // a bomb flying in when it died arrives without effects
}

TEST_F(ContainerTest, ANewHitShakeEndsTheOthersAtTheirOwnScale) {
    MiniGameItemContainer* a = PlaceContainer(40.0f);
    MiniGameItemContainer* b = PlaceContainer(60.0f);
    Ready(level);
    a->Damage(1);
    a->DropBombInside();
    Seconds(0.05);
    b->Damage(1);
    b->DropBombInside();
    EXPECT_FALSE(tweens->IsTweening(a->transform()));
    EXPECT_TRUE(track_test::Near(a->transform()->localScale(), glm::vec3(1.0f), 1e-4f));
    EXPECT_TRUE(tweens->IsTweening(b->transform()));
}

TEST_F(ContainerTest, AContainerItemIsReachedFromTheExplosionDistanceAhead) {
    PlaceContainer(50.0f);
    Ready(level);
    game::MiniGameItem* item = containerItems[0];
    EXPECT_FALSE(item->CanBeCollected());
    EXPECT_FALSE(items->CanCollect(item, 44.9f));
    EXPECT_TRUE(items->CanCollect(item, 45.0f));  // MiniGameItemExplosionDistance 5
    EXPECT_FALSE(item->SetAsCollected());         // a container item is never collected itself
}

// ---- Tuning that would hang or divide by zero ----

TEST_F(ContainerTest, DropLimitsThatDoNotFallStrictlyAreReplacedByTheDefault) {
    const std::vector<float> defaults{80, 60, 40, 20, 0};
    for (const std::vector<float>& bad :
         {std::vector<float>{50}, std::vector<float>{0}, std::vector<float>{80, 80, 20},
          std::vector<float>{20, 60}, std::vector<float>{}}) {
        EXPECT_EQ(MiniGameItemContainer::DropLimits(bad), defaults);
    }
    EXPECT_TRUE(log.Contains("MiniGameItemContainerDropLimits"));
    const std::vector<float> good{90, 10};
    EXPECT_EQ(&MiniGameItemContainer::DropLimits(good), &good);

    // The remote value "50" would spawn coins for ever; now the default limits apply.
    configs.MiniGameItemContainerDropLimits = {50};
    MiniGameItemContainer* c = PlaceContainer(50.0f);
    Ready(level);
    c->Damage(10);
    Seconds(1.0);
    EXPECT_EQ(DroppedCoins(), 5);
    // A falling list whose steps vanish in float precision still ends the check.
    configs.MiniGameItemContainerDropLimits = {100.0f, 99.99999f};
    MiniGameItemContainer* d = PlaceContainer(70.0f);
    d->Initialize(containerItems.back());
    d->Damage(10);
    EXPECT_EQ(d->LastDropIndex(), MiniGameItemContainer::kMaxDropBatches);
}

TEST_F(ContainerTest, AHealthOfZeroFallsBackToTheDefault) {
    MiniGameItemContainer* c = PlaceContainer(50.0f);
    containerItems.back()->containerHealth = -3.0f;
    Ready(level);
    EXPECT_FLOAT_EQ(c->MaxHealth(), MiniGameItemContainer::kDefaultMaxHealth);
    EXPECT_TRUE(log.Contains("cannot be shared out"));
    EXPECT_EQ(MiniGameItemContainer::HealthText(0.4f), "1");
    EXPECT_EQ(MiniGameItemContainer::HealthText(2.5f), "2");
}

}  // namespace
}  // namespace minigame_test
