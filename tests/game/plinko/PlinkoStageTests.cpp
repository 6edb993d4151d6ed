// The Plinko stage: batches from the faucet, the end of the stage by count and by time, the
// upgrade stage after its delay, coins kicked and lost, and the board's real physics.

#include "tests/game/plinko/PlinkoTestWorld.h"

#include "engine/physics/Rigidbody.h"
#include "game/plinko/Coin.h"
#include "game/plinko/FaucetCoinDropper.h"
#include "game/plinko/FaucetDynamic.h"
#include "game/plinko/PlinkoInputHandler.h"
#include "game/plinko/PlinkoMultiplierHolder.h"

namespace plinko_test {
namespace {

class PlinkoStageTest : public PlinkoTestWorld {
protected:
    /// A dropper with no faucet pipe: each batch falls the moment it is announced.
    game::FaucetCoinDropper* MakeDropper() {
        engine::GameObject* go = world.scene().CreateGameObject("Dropper");
        auto* dropper = go->AddComponent<game::FaucetCoinDropper>();
        dropper->coinPrefab = game::PlinkoTemplates::kCoin;
        go->transform()->SetPosition(glm::vec3(0.0f, 100.0f, 0.0f));
        return dropper;
    }
};

struct BatchCase {
    int requested;
    int created;      // coins made (whole batches of min(requested, 10))
    int batches;
    double completion;  // seconds
};

TEST_F(PlinkoStageTest, CoinsFallInWholeBatchesOnePerSecondAndOnlyTheRequestedOnesAreKept) {
    // 25 requested coins drop as 30: the batch size is always min(N, 10). Kept as it is (the
    // extra coins pay like any other), but only 25 are counted.
    const BatchCase cases[] = {{7, 7, 1, 2.0}, {25, 30, 3, 4.0}, {10, 10, 1, 2.0}};
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.requested);
        game::FaucetCoinDropper* dropper = MakeDropper();
        const double start = world.time().time;
        double completedAt = -1.0;
        dropper->DropCoins(c.requested, [&] { completedAt = world.time().time - start; });
        Seconds(0.95);
        EXPECT_EQ(dropper->DroppedCoinCount(), 0);
        Seconds(0.1);
        EXPECT_EQ(dropper->DroppedCoinCount(), std::min(c.requested, 10));
        Seconds(c.batches + 0.5);
        EXPECT_EQ(dropper->DroppedCoinCount(), c.created);
        EXPECT_EQ(dropper->StoredCoinCount(), c.requested);
        EXPECT_NEAR(completedAt, c.completion, 0.05);
        engine::DestroyImmediate(dropper->gameObject());
    }
}

TEST_F(PlinkoStageTest, ALongPipeDelaysTheLastBatchAndEveryCoinIsStillCounted) {
    // A 6-unit pipe at 2 units per second drops each batch 3 s after its bulge starts, so the
    // second batch falls after the drop sequence's own end. Each coin is counted as it falls,
    // so taking every coin ends the stage.
    game::PlinkoController* board = MakeBoard();
    game::FaucetCoinDropper* dropper = board->coinDropper.Get();
    game::PipeExtrusionController* pipe = dropper->faucetDynamic->pipeExtrusionController.Get();
    board->Initialize();
    Seconds(0.05);  // the pipe initialises when it starts
    ASSERT_TRUE(pipe->IsInitialized());
    pipe->extrusionDefaultSpeed = pipe->PipeLength() / 3.0f;
    bool completed = false;
    auto done = board->OnPlinkoFinished.Subscribe([&] { completed = true; });
    board->SetCoinCount(15).SetActiveState(true);
    Seconds(3.5);  // the sequence ends at 3 s; the batches fall at 4 s and 5 s
    EXPECT_EQ(dropper->DroppedCoinCount(), 0);
    EXPECT_TRUE(board->IsActive());
    Seconds(1.0);
    EXPECT_EQ(dropper->DroppedCoinCount(), 10);
    Seconds(1.0);
    ASSERT_EQ(dropper->DroppedCoinCount(), 20);  // two batches of 10, 15 of them counted
    for (const auto& coin : dropper->GetCoins())
        if (coin) coin->SetCollected();
    EXPECT_EQ(board->TotalCoinCount(), 0);
    EXPECT_TRUE(completed);
}

TEST_F(PlinkoStageTest, ARefusedBulgeDropsItsBatchAtOnce) {
    game::FaucetCoinDropper* dropper = MakeDropper();
    engine::GameObject* faucetObject = world.scene().CreateGameObject("Faucet");
    auto* faucet = faucetObject->AddComponent<game::FaucetDynamic>();
    faucet->pipeExtrusionController = MakePipe(3.0f, false);
    dropper->faucetDynamic = faucet;
    dropper->DropCoins(4, {});
    Seconds(1.05);
    EXPECT_EQ(dropper->DroppedCoinCount(), 4);
    EXPECT_EQ(dropper->PendingBatchCount(), 0);
}

TEST_F(PlinkoStageTest, TheStageEndsByTimeWhenCoinsNeverArriveAndTheUpgradeStageFollows) {
    game::PlinkoController* board = MakeBoard();
    board->Initialize();
    // No coins: nothing ever counts down, so only the time limit ends the stage.
    board->SetCoinCount(0).SetActiveState(true);
    Seconds(9.9);
    EXPECT_TRUE(board->IsActive());
    Seconds(0.2);
    EXPECT_TRUE(board->IsFinished());
    EXPECT_FALSE(board->upgradeStage->IsActive());
    // The delay runs in unscaled time: a paused game still reaches the upgrade stage.
    world.time().timeScale = 0.0f;
    Seconds(1.05);
    EXPECT_TRUE(board->upgradeStage->IsActive());
    EXPECT_TRUE(board->upgradeStage->inputHandler->IsActive());
}

TEST_F(PlinkoStageTest, InitializingTwiceDoublesNothing) {
    store->SetInt(game::PlinkoMultiplierHolder::KeyOf(2), 0);
    game::PlinkoController* board = MakeBoard();
    board->Initialize();
    board->Initialize();  // the mini-game initialises the board its road already initialised
    EXPECT_EQ(MultiplierCount(board), 1);
    int moved = 0;
    auto sub = board->upgradeStage->OnMultiplierMoved.Subscribe([&] { ++moved; });
    board->upgradeStage->inputHandler->OnMultiplierMoved.Invoke();
    EXPECT_EQ(moved, 1);
    // A second activation does not drop the coins again.
    board->SetCoinCount(3).SetActiveState(true);
    board->SetActiveState(true);
    Seconds(3.0);
    EXPECT_EQ(board->coinDropper->DroppedCoinCount(), 3);
}

TEST_F(PlinkoStageTest, CoinsFallThroughThePinsIntoTheSinksAndTheStageEndsByCount) {
    // The real board: 30 coins from the faucet, through the pins, into the grinder (the
    // holders are empty) and the reward consumers. None may jam among the pins: with a time
    // limit far away, only the count can end the stage.
    configs.PlinkoMaxDuration = 60.0f;
    game::PlinkoController* board = MakeBoard();
    board->Initialize();
    board->SetCoinCount(30).SetActiveState(true);
    Seconds(20.0);
    EXPECT_TRUE(board->IsFinished());
    EXPECT_EQ(board->TotalCoinCount(), 0);
    EXPECT_LT(board->LifeTime(), 20.0f);
    EXPECT_GT(wallet.CurrencyAmount(), 0.0f);
}

TEST_F(PlinkoStageTest, AStuckCoinIsKickedAndALostOneCounts) {
    game::PlinkoController* board = MakeBoard();
    board->Initialize();
    board->SetCoinCount(1).SetActiveState(true);
    Seconds(2.5);  // 1 s wait, then the bulge runs down the faucet pipe
    const auto& coins = board->coinDropper->GetCoins();
    ASSERT_EQ(coins.size(), 1u);
    game::Coin* coin = coins[0].Get();
    ASSERT_NE(coin, nullptr);
    // Held still, it is kicked at its next check.
    coin->rb->SetVelocity(glm::vec3(0.0f));
    coin->rb->SetUseGravity(false);
    Seconds(0.55);
    EXPECT_GT(glm::length(coin->rb->velocity()), 0.5f);
    // Below -40 it is lost: taken, and the stage counts it.
    coin->transform()->SetPosition(glm::vec3(0.0f, -41.0f, 0.0f));
    Seconds(0.6);
    EXPECT_EQ(board->TotalCoinCount(), 0);
    EXPECT_TRUE(board->IsFinished());
}

}  // namespace
}  // namespace plinko_test
