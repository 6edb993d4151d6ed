// Coin multipliers and the upgrade stage: pay per coin, prices and purchases, dragging onto
// holders and merging, and the stored slot levels (including a restart in a merge).

#include "tests/game/plinko/PlinkoTestWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/TextMesh3D.h"
#include "game/economy/IncomeData.h"
#include "game/flow/LevelManager.h"
#include "game/plinko/Coin.h"
#include "game/plinko/PlinkoCoinMultiplierSpawner.h"
#include "game/plinko/PlinkoInputHandler.h"
#include "game/plinko/PlinkoMultiplierHolder.h"

namespace plinko_test {
namespace {

using game::PlinkoCoinMultiplierSpawner;
using game::PlinkoMultiplierHolder;

class PlinkoMultiplierTest : public PlinkoTestWorld {
protected:
    /// A board whose upgrade stage is active, with the test wallet holding money.
    game::PlinkoUpgradeStage* ActiveStage(float money = 1000.0f) {
        board = MakeBoard();
        board->Initialize();
        board->upgradeStage->ActivateStage();
        AttachWallet(board);
        wallet.SetExactCurrency(money);
        return board->upgradeStage.Get();
    }

    /// A coin of the template, falling with physics on.
    game::Coin* MakeCoin() {
        engine::GameObject* go = world.templates().Instantiate(world.scene(), game::PlinkoTemplates::kCoin);
        auto* coin = go->GetComponent<game::Coin>();
        coin->Initialize();
        coin->SetPhysicsState(true);
        return coin;
    }

    game::PlinkoController* board = nullptr;
};

TEST_F(PlinkoMultiplierTest, AMultiplierPaysItsLevelsValueTimesTheIncomeMultiplierPerCoinOnce) {
    ActiveStage(0.0f);
    wallet.SetIncomeMultiplier(2.0f);
    PlinkoCoinMultiplierSpawner* spawner = board->upgradeStage->spawners[0].Get();
    game::PlinkoCoinMultiplier* m = spawner->InstantiateNewMultiplier(1);
    ASSERT_NE(m, nullptr);
    m->wallet = &wallet;
    m->Init(1);
    EXPECT_EQ(m->levelText->text(), "x1.2");
    game::Coin* coin = MakeCoin();
    EXPECT_TRUE(m->CollectCoin(coin));
    EXPECT_FALSE(m->CollectCoin(coin));  // taken already: a second contact pays nothing
    EXPECT_FALSE(board->grinder->CollectCoin(coin));
    EXPECT_NEAR(wallet.CurrencyAmount(), 2.4f, 1e-4f);
    // Past the end of the value list the last step continues: level 3 is worth about 1.4.
    EXPECT_NEAR(game::PlinkoCoinMultiplier::ValueOfLevel(3), 1.4f, 1e-4f);
}

TEST_F(PlinkoMultiplierTest, PricesRiseWithEachPurchaseUntilTheSpawnersAreFull) {
    game::PlinkoUpgradeStage* stage = ActiveStage(1000.0f);
    // [10, 20, 30] continues as 40 for a fourth purchase; three spawners take three.
    EXPECT_EQ(stage->GetNextMultiplierPrice(), 10);
    for (int expected : {10, 20, 30}) {
        EXPECT_EQ(stage->GetNextMultiplierPrice(), expected);
        EXPECT_TRUE(stage->TryAddNewCoinMultiplier());
    }
    EXPECT_NEAR(wallet.CurrencyAmount(), 940.0f, 1e-3f);
    EXPECT_EQ(stage->GetNextMultiplierPrice(), 40);
    EXPECT_FALSE(stage->CanAddNewMultiplier());  // every spawner is filled
    EXPECT_FALSE(stage->TryAddNewCoinMultiplier());
    EXPECT_EQ(store->GetInt(game::PlinkoUpgradeStage::totalMultiplierCountPrefKey, 0), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(store->GetInt(PlinkoCoinMultiplierSpawner::KeyOf(i), -1), 0);
}

TEST_F(PlinkoMultiplierTest, APurchaseThatMakesNoMultiplierChargesNothing) {
    game::PlinkoUpgradeStage* stage = ActiveStage(100.0f);
    configs.PlinkoCoinMultiplierPrefab.clear();
    EXPECT_TRUE(stage->CanAddNewMultiplier());
    EXPECT_FALSE(stage->TryAddNewCoinMultiplier());
    EXPECT_NEAR(wallet.CurrencyAmount(), 100.0f, 1e-4f);
    EXPECT_EQ(stage->GetNextMultiplierPrice(), 10);
    EXPECT_EQ(store->GetInt(PlinkoCoinMultiplierSpawner::KeyOf(0), -1), -1);
    // Short of money, no purchase either.
    configs.PlinkoCoinMultiplierPrefab = game::PlinkoTemplates::kCoinMultiplier;
    wallet.SetExactCurrency(9.0f);
    EXPECT_FALSE(stage->CanAddNewMultiplier());
}

TEST_F(PlinkoMultiplierTest, MergingStoresTheTargetsLevelAtOnceSoARestartMidMergeKeepsOne) {
    game::PlinkoUpgradeStage* stage = ActiveStage();
    ASSERT_TRUE(stage->TryAddNewCoinMultiplier());
    ASSERT_TRUE(stage->TryAddNewCoinMultiplier());
    game::PlinkoInputHandler* input = stage->inputHandler.Get();
    game::PlinkoCoinMultiplier* a = stage->spawners[0]->Multiplier();
    game::PlinkoCoinMultiplier* b = stage->spawners[1]->Multiplier();
    PlinkoMultiplierHolder* holder = stage->holders[2].Get();
    input->TryPlace(b, holder);
    Seconds(0.5);
    EXPECT_EQ(store->GetInt(PlinkoMultiplierHolder::KeyOf(2), -1), 0);
    EXPECT_EQ(store->GetInt(PlinkoCoinMultiplierSpawner::KeyOf(1), -1), -1);

    ASSERT_TRUE(input->TryMerge(a, b));
    // Mid-animation, the store already says: source empty, target one level up.
    EXPECT_EQ(store->GetInt(PlinkoCoinMultiplierSpawner::KeyOf(0), -1), -1);
    EXPECT_EQ(store->GetInt(PlinkoMultiplierHolder::KeyOf(2), -1), 1);

    // A restart now rebuilds the board from the store: one level-1 multiplier in holder 2.
    engine::DestroyImmediate(board->gameObject());
    game::PlinkoController* again = MakeBoard();
    again->Initialize();
    again->upgradeStage->ActivateStage();
    EXPECT_EQ(MultiplierCount(again), 1);
    ASSERT_NE(again->upgradeStage->holders[2]->Multiplier(), nullptr);
    EXPECT_EQ(again->upgradeStage->holders[2]->Multiplier()->Level(), 1);
}

TEST_F(PlinkoMultiplierTest, AFinishedMergeLeavesOneMultiplierOfTheNextLevel) {
    game::PlinkoUpgradeStage* stage = ActiveStage();
    ASSERT_TRUE(stage->TryAddNewCoinMultiplier());
    ASSERT_TRUE(stage->TryAddNewCoinMultiplier());
    game::PlinkoInputHandler* input = stage->inputHandler.Get();
    game::PlinkoCoinMultiplier* a = stage->spawners[0]->Multiplier();
    game::PlinkoCoinMultiplier* b = stage->spawners[1]->Multiplier();
    int moved = 0;
    auto sub = stage->OnMultiplierMoved.Subscribe([&] { ++moved; });
    EXPECT_FALSE(input->TryMerge(a, a));
    ASSERT_TRUE(input->TryMerge(a, b));
    Seconds(0.6);
    EXPECT_EQ(MultiplierCount(board), 1);
    EXPECT_EQ(b->Level(), 1);
    EXPECT_EQ(stage->spawners[1]->MultiplierLevel(), 1);
    EXPECT_FALSE(stage->spawners[0]->HasMultiplier());
    EXPECT_EQ(moved, 1);
    EXPECT_TRUE(input->CanHoldObject());
    // Levels differ now: no merge.
    ASSERT_TRUE(stage->TryAddNewCoinMultiplier());
    EXPECT_FALSE(input->TryMerge(stage->spawners[0]->Multiplier(), b));
}

TEST_F(PlinkoMultiplierTest, StoredSlotLevelsAreCheckedAndLockedHoldersKeepTheirs) {
    // Holder 0 unlocks after level 13: at level 13 it is locked and shows nothing, though its
    // level stays stored; at level 14 its multiplier is back. A negative level is empty.
    store->SetInt(PlinkoMultiplierHolder::KeyOf(0), 2);
    store->SetInt(PlinkoMultiplierHolder::KeyOf(1), -7);
    store->SetInt(game::LevelManager::LinearLevelIndexKey, 12);
    game::PlinkoUpgradeStage* stage = ActiveStage();
    PlinkoMultiplierHolder* locked = stage->holders[0].Get();
    EXPECT_TRUE(locked->IsLocked());
    EXPECT_TRUE(locked->HasMultiplier());
    EXPECT_EQ(locked->Multiplier(), nullptr);
    EXPECT_TRUE(locked->lockVisual->activeSelf());
    EXPECT_EQ(locked->lockText->text(), "LV 13");
    EXPECT_FALSE(stage->holders[1]->HasMultiplier());
    EXPECT_EQ(MultiplierCount(board), 0);

    engine::DestroyImmediate(board->gameObject());
    store->SetInt(game::LevelManager::LinearLevelIndexKey, 13);
    ActiveStage();
    EXPECT_FALSE(board->upgradeStage->holders[0]->IsLocked());
    ASSERT_NE(board->upgradeStage->holders[0]->Multiplier(), nullptr);
    EXPECT_EQ(board->upgradeStage->holders[0]->Multiplier()->Level(), 2);
}

TEST_F(PlinkoMultiplierTest, DraggingWithThePointerPlacesAMergesAndSendsBack) {
    // Holder 0 is locked at level 13 and keeps a stored level, but has no multiplier to merge
    // with: a drop there must send the dragged one back.
    store->SetInt(game::LevelManager::LinearLevelIndexKey, 12);
    store->SetInt(PlinkoMultiplierHolder::KeyOf(0), 0);
    game::PlinkoUpgradeStage* stage = ActiveStage();
    engine::GameObject* camObject = world.scene().CreateGameObject("Camera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    const glm::vec3 boardCenter = board->transform()->TransformPoint(
        glm::vec3(0.0f, game::PlinkoTemplates::kBoardHeight + 1.0f, game::PlinkoTemplates::kBoardForward));
    camObject->transform()->SetPosition(boardCenter + glm::vec3(0.0f, 0.0f, -11.0f));
    stage->inputHandler->camera = cam;
    ASSERT_TRUE(stage->TryAddNewCoinMultiplier());
    ASSERT_TRUE(stage->TryAddNewCoinMultiplier());
    Seconds(0.1);

    auto screenOf = [&](engine::Transform* t) {
        const glm::vec3 s = cam->WorldToScreenPoint(t->position());
        return glm::vec2(s.x, s.y);
    };
    auto drag = [&](glm::vec2 from, glm::vec2 to) {
        input->Press(from.x, from.y);
        world.Step();
        for (int i = 1; i <= 5; ++i) {
            const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / 5.0f);
            input->Move(p.x, p.y);
            world.Step();
        }
        input->Release(to.x, to.y);
        world.Step();
        Seconds(0.5);
    };
    game::PlinkoCoinMultiplier* first = stage->spawners[0]->Multiplier();
    game::PlinkoCoinMultiplier* second = stage->spawners[1]->Multiplier();
    // Onto a free holder.
    drag(screenOf(first->transform()), screenOf(stage->holders[2]->transform()));
    EXPECT_EQ(stage->holders[2]->Multiplier(), first);
    EXPECT_EQ(store->GetInt(PlinkoMultiplierHolder::KeyOf(2), -1), 0);
    // Onto the locked holder: back to its spawner; the holder keeps its stored level.
    drag(screenOf(second->transform()), screenOf(stage->holders[0]->transform()));
    EXPECT_EQ(stage->spawners[1]->Multiplier(), second);
    EXPECT_EQ(second->transform()->parent(), stage->spawners[1]->VisualParent());
    EXPECT_EQ(store->GetInt(PlinkoMultiplierHolder::KeyOf(0), -1), 0);
    // Onto the first one: merged into holder 2.
    drag(screenOf(second->transform()), screenOf(first->transform()));
    EXPECT_EQ(first->Level(), 1);
    EXPECT_EQ(store->GetInt(PlinkoMultiplierHolder::KeyOf(2), -1), 1);
    EXPECT_EQ(store->GetInt(PlinkoCoinMultiplierSpawner::KeyOf(1), -1), -1);
    EXPECT_EQ(MultiplierCount(board), 1);
}

}  // namespace
}  // namespace plinko_test
