// The grinder and the reward progress: income per coin, the progress table, its text and bar,
// and the consumers that draw coins in.

#include "tests/game/plinko/PlinkoTestWorld.h"

#include "engine/physics/Collider.h"
#include "engine/render/TextMesh3D.h"
#include "engine/physics/Rigidbody.h"
#include "game/plinko/Coin.h"
#include "game/plinko/PlinkoItemRewardConsumer.h"
#include "game/plinko/PlinkoItemRewardSystem.h"

#include <limits>

namespace plinko_test {
namespace {

using game::PlinkoItemRewardSystem;

class PlinkoGrinderTest : public PlinkoTestWorld {
protected:
    game::Coin* MakeCoin() {
        engine::GameObject* go = world.templates().Instantiate(world.scene(), game::PlinkoTemplates::kCoin);
        auto* coin = go->GetComponent<game::Coin>();
        coin->Initialize();
        coin->SetPhysicsState(true);
        return coin;
    }
};

TEST_F(PlinkoGrinderTest, TheGrinderPaysItsIncomeTimesTheIncomeMultiplierOncePerCoin) {
    game::PlinkoController* board = MakeBoard();
    board->Initialize();
    wallet.SetIncomeMultiplier(3.0f);
    game::Coin* coin = MakeCoin();
    int collected = 0;
    auto sub = coin->OnCoinCollected.Subscribe([&](game::Coin*) { ++collected; });
    EXPECT_TRUE(board->grinder->CollectCoin(coin));
    // The coin lives until the end of the frame; a second touch must not pay again.
    EXPECT_FALSE(board->grinder->CollectCoin(coin));
    EXPECT_NEAR(wallet.CurrencyAmount(), 0.3f, 1e-5f);
    EXPECT_EQ(collected, 1);
}

TEST_F(PlinkoGrinderTest, ProgressFollowsTheTableThenItsExtrapolationThenTheMinimum) {
    configs.RewardGrinderProgressValues = {0.4f, 0.3f, 0.2f, 0.19f};
    configs.RewardGrinderProgressMinValue = std::numeric_limits<float>::epsilon();
    game::PlinkoController* board = MakeBoard();
    board->Initialize();
    PlinkoItemRewardSystem* rewards = board->itemRewardSystem.Get();
    rewards->IncreaseProgress(1);  // inactive: nothing
    EXPECT_EQ(PlinkoItemRewardSystem::TotalItemsConsumed(), 0);
    rewards->SetActiveState(true);
    float expected = 0.0f;
    for (float step : {0.4f, 0.3f, 0.2f, 0.19f, 0.18f}) {
        rewards->IncreaseProgress(1);
        expected += step;
        EXPECT_NEAR(PlinkoItemRewardSystem::RewardProgress(), expected, 1e-4f);
    }
    // Far past the table the extrapolation is negative: each coin adds the minimum.
    store->SetInt(PlinkoItemRewardSystem::TotalItemsConsumedPrefKey, 100);
    const float before = PlinkoItemRewardSystem::RewardProgress();
    rewards->IncreaseProgress(2);
    EXPECT_NEAR(PlinkoItemRewardSystem::RewardProgress(), before + 2.0f * configs.RewardGrinderProgressMinValue, 1e-6f);
    EXPECT_EQ(PlinkoItemRewardSystem::TotalItemsConsumed(), 102);
    EXPECT_EQ(PlinkoItemRewardSystem::ProgressText(12.5f), "12.50%");
    EXPECT_FLOAT_EQ(PlinkoItemRewardSystem::FillAmount(12.5f), 0.875f);
    EXPECT_EQ(rewards->progressText->text(), PlinkoItemRewardSystem::ProgressText(PlinkoItemRewardSystem::RewardProgress()));
}

TEST_F(PlinkoGrinderTest, AConsumedCoinLeavesPhysicsAtOnceAndCountsWhenItsBulgeArrives) {
    game::PlinkoController* board = MakeBoard();
    board->Initialize();
    board->itemRewardSystem->SetActiveState(true);
    Seconds(0.05);
    game::PlinkoItemRewardConsumer* consumer = board->itemRewardSystem->consumers[0].Get();
    game::Coin* coin = MakeCoin();
    ASSERT_TRUE(consumer->Consume(coin));
    // Out of physics: neither kicked nor lost, nor taken by another sink on the way in.
    EXPECT_FALSE(coin->IsPhysicsActive());
    EXPECT_TRUE(coin->rb->isKinematic());
    EXPECT_FALSE(coin->coll->enabled());
    EXPECT_FALSE(consumer->Consume(coin));
    const float length = consumer->pipeExtrusionController->PipeLength();
    const float speed = consumer->pipeExtrusionController->extrusionDefaultSpeed;
    Seconds(0.4 + length / speed - 0.2);
    EXPECT_EQ(PlinkoItemRewardSystem::TotalItemsConsumed(), 0);
    Seconds(0.4);
    EXPECT_EQ(PlinkoItemRewardSystem::TotalItemsConsumed(), 1);
    EXPECT_EQ(consumer->CoinsInTransit(), 0);

    // A coin destroyed on its way in (its level unloaded) is neither counted nor touched.
    game::Coin* gone = MakeCoin();
    ASSERT_TRUE(consumer->Consume(gone));
    Seconds(0.45);
    engine::DestroyImmediate(gone->gameObject());
    Seconds(length / speed + 0.5);
    EXPECT_EQ(PlinkoItemRewardSystem::TotalItemsConsumed(), 1);
}

TEST_F(PlinkoGrinderTest, AConsumerWithABrokenPipeCountsItsCoinAtOnce) {
    game::PlinkoController* board = MakeBoard();
    board->Initialize();
    board->itemRewardSystem->SetActiveState(true);
    game::PlinkoItemRewardConsumer* consumer = board->itemRewardSystem->consumers[0].Get();
    consumer->pipeExtrusionController = MakePipe(2.0f, false);  // never initialised
    game::Coin* coin = MakeCoin();
    ASSERT_TRUE(consumer->Consume(coin));
    Seconds(0.5);
    EXPECT_EQ(PlinkoItemRewardSystem::TotalItemsConsumed(), 1);
}

}  // namespace
}  // namespace plinko_test
