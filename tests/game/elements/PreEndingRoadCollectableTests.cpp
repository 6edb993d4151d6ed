/*
 * Checks that touching a released pickup pays its reward into the wallet exactly once, and only
 * for the player. Most tests call the trigger callback directly with a collider on a chosen layer,
 * while the last one lets a moving character controller cause the contact in the physics world.
 * The fixture records each wallet transaction, so both the balance and the reported change can be
 * compared. The pickup has to be given its wallet, initialised and made active before it can be
 * collected.
 */
#include "game/track/TrackTestWorld.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/elements/PreEndingRoadCollectable.h"
#include "game/flow/TagsAndLayers.h"

#include <memory>

namespace track_test {
namespace {

using game::PreEndingRoadCollectable;

/// A released pickup of the game's template worth 30, paying into a wallet with income
/// multiplier 2.
class CollectableTest : public TrackTestWorld {
protected:
    CollectableTest() : wallet(std::make_unique<game::PlayerWallet>("TestWallet", 0, 0, true)) {
        game::GameContent::RegisterTemplates(world.templates());
        wallet->SetIncomeMultiplier(2.0f);
        // The handle is kept in a member, so the subscription lasts through the whole test body.
        sub = wallet->OnCurrencyChanged.Subscribe(
            [this](game::PlayerWallet*, const game::TransactionData& t) {
                transactions.push_back(t);
            });
        engine::GameObject* go =
            world.templates().Instantiate(world.scene(), game::GameContent::kMoneyPickup);
        pickup = go->GetComponent<PreEndingRoadCollectable>();
        // The pickup gets a plain pointer, and the fixture keeps ownership of the wallet. It is
        // set before the pickup is made active, so no contact can come without it.
        pickup->wallet = wallet.get();
        pickup->Initialize(30.0f);
        pickup->SetActiveState(true);
    }

    // Makes a collider on the given layer, which is what decides whether the pickup accepts the
    // contact. No physics world is needed, because the tests pass the collider to OnTriggerEnter
    // themselves.
    engine::Collider* Toucher(int layer) {
        engine::GameObject* go = world.scene().CreateGameObject("Toucher");
        go->SetLayer(layer);
        return go->AddComponent<engine::SphereCollider>();
    }

    std::unique_ptr<game::PlayerWallet> wallet;
    // Declared after wallet and so destroyed before it: the subscription ends while the wallet
    // still exists.
    engine::Subscription sub;
    std::vector<game::TransactionData> transactions;
    PreEndingRoadCollectable* pickup = nullptr;
};

TEST_F(CollectableTest, ThePlayerCollectsItThroughTheWalletWithTheMultiplier) {
    engine::Ref<engine::GameObject> object(pickup->gameObject());
    pickup->OnTriggerEnter(Toucher(game::TagsAndLayers::MainPlayerLayerIndex()));
    // The reward of 30 times the income multiplier of 2. The transaction reports the multiplied
    // amount too, not the bare 30.
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), 60.0f);
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0].SourceID, "breakable_reward");
    EXPECT_FLOAT_EQ(transactions[0].ChangeAmount, 60.0f);
    EXPECT_EQ(transactions[0].CurrencyAnimation, game::CurrencyAnimation::Text);
    // A second contact in the same frame pays nothing more; the pickup is gone after the frame.
    pickup->OnTriggerEnter(Toucher(game::TagsAndLayers::MainPlayerLayerIndex()));
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), 60.0f);
    // The pickup is destroyed at the end of the frame, not inside the callback, which is why a
    // second contact could still reach it above.
    world.Step();
    EXPECT_FALSE(object);
}

TEST_F(CollectableTest, OthersAndHiddenPickupsCollectNothing) {
    pickup->OnTriggerEnter(Toucher(game::TagsAndLayers::EnemyLayerIndex()));
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), 0.0f);
    // The layer is right this time, so only the inactive state can stop the payment. Collect has
    // to refuse for the same reason when called directly.
    pickup->SetActiveState(false);
    pickup->OnTriggerEnter(Toucher(game::TagsAndLayers::MainPlayerLayerIndex()));
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), 0.0f);
    EXPECT_TRUE(transactions.empty());
    EXPECT_FALSE(pickup->Collect());
}

TEST_F(CollectableTest, RunningThroughItInThePhysicsWorldCollectsIt) {
    world.Add<engine::PhysicsWorld>();
    // Re-enable the trigger so it joins the physics world added after it was made.
    auto* trigger = pickup->GetComponent<engine::SphereCollider>();
    trigger->SetEnabled(false);
    trigger->SetEnabled(true);
    // The runner starts at the origin and makes 60 moves of 0.1, which is 6 units along z. It
    // therefore passes right through the pickup at 3 and out the other side, and must still be
    // paid only once.
    pickup->transform()->SetPosition(glm::vec3(0.0f, 0.0f, 3.0f));
    engine::GameObject* runner = world.scene().CreateGameObject("Runner");
    runner->SetLayer(game::TagsAndLayers::MainPlayerLayerIndex());
    auto* controller = runner->AddComponent<engine::CharacterController>();
    controller->SetCenter(glm::vec3(0.0f, 1.0f, 0.0f));
    for (int i = 0; i < 60; ++i) {
        controller->Move(glm::vec3(0.0f, 0.0f, 0.1f));
        world.Step();
    }
    EXPECT_FLOAT_EQ(wallet->CurrencyAmount(), 60.0f);
}

}  // namespace
}  // namespace track_test
