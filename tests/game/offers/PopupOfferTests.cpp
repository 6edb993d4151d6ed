// The popup offers' logic: when an offer is due, what a claim pays, what is stored, and the
// missed-offer search on lists that never grow.

#include "../flow/FlowTestWorld.h"
#include "game/flow/GameplayController.h"
#include "game/offers/ExamplePopupOffer.h"
#include "game/offers/MathGateLimitPopupOffer.h"
#include "game/offers/PopupOfferController.h"
#include "game/player/GunDataCollection.h"
#include "game/player/GunDataCollectionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::ExamplePopupOffer;
using game::MathGateLimitPopupOffer;
using game::PopupOfferBase;

// Tests popup offers on a controller wired to a gameplay controller and a gun manager. Preparing a
// level makes the controller request the offers that are due, and the fixture records their keys
// in order; a test then shows and closes offers by hand and checks what changed in the gun, the
// gate limit and the store. Other tests call the show rule and the missed-offer search directly
// with tables of cases. Setup fills the gun list before the gun manager is initialized, and hands
// that manager to gameplay before the offer controller starts.
class PopupOfferTest : public flow_test::FlowTestWorld {
protected:
    PopupOfferTest() {
        UseLiveConfigs();
        engine::GameObject* root = world.scene().CreateGameObject("Gameplay");
        gameplay = root->AddComponent<game::GameplayController>();
        guns = root->AddComponent<game::GunDataCollectionManager>();
        guns->mainGunDataCollection.gunVisualPrefabs.resize(3);  // levels 0, 1, 2
        guns->Initialize();
        gameplay->gunDataCollectionManager = guns;
        controller = root->AddComponent<game::PopupOfferController>();
        controller->Initialize(gameplay);
        shown = controller->OnPopupShowRequested.Subscribe(
            [this](PopupOfferBase* offer) { requested.push_back(offer->Key()); });
    }

    game::GameplayController* gameplay = nullptr;
    game::GunDataCollectionManager* guns = nullptr;
    game::PopupOfferController* controller = nullptr;
    std::vector<std::string> requested;
    engine::Subscription shown;
};

// An offer whose misses count, to reach the missed-offer search.
class MissableOffer final : public PopupOfferBase {
public:
    using PopupOfferBase::PopupOfferBase;
    std::string Key() const override { return "Missable"; }
    game::PopupOfferKind Kind() const override { return game::PopupOfferKind::ExamplePopupOffer; }
    // The shipped offers answer false to the missed check whatever their list says, so the search
    // can only be tested through an offer that allows misses.
    bool CanBeMissed() const override { return true; }
    void OnLevelPrepared(int, int) override {}
    void OnLevelFinished(int, int, bool) override {}
    void OnUpdate() override {}
    // Fixed to false because the test calls LevelBasedOfferMissCheck itself with each case's list.
    bool CheckIfOfferMissed() const override { return false; }

protected:
    void OnOfferIsShown() override {}
    void OnOfferClosed(bool) override {}
    void OnUnload() override {}
};

// One row of the show rule. Session counts levels since the session began and lifetime counts them
// overall; the level list is matched against lifetime.
struct ShowCase {
    const char* what;
    int session, lifetime;
    std::vector<int> levels;
    bool canShowAtSessionStart;
    // Lifetime level of the last claim, or -1 when nothing was claimed.
    int lastClaimed;
    bool claimedLevelAllowed;
    bool due;
};

// Past its end a list goes on by the difference of its last two entries. For {2, 4} the step is 2,
// so 6 is due and 7 is not, and 100 is due because 96 past the last entry is a multiple of 2. With
// one entry, or with a step of 0 as in {2, 4, 4}, nothing past the end is due.
TEST_F(PopupOfferTest, TheShowRuleFollowsTheListItsContinuationAndTheSession) {
    const ShowCase cases[] = {
        {"listed level", 2, 2, {2, 4}, false, -1, false, true},
        {"unlisted level", 2, 3, {2, 4}, false, -1, false, false},
        {"continued by the last step", 3, 6, {2, 4}, false, -1, false, true},
        {"continued, off the step", 3, 7, {2, 4}, false, -1, false, false},
        {"continued far out", 40, 100, {2, 4}, false, -1, false, true},
        {"first level of a session", 1, 4, {2, 4}, false, -1, false, false},
        {"first level allowed", 1, 4, {2, 4}, true, -1, false, true},
        {"claimed at this level", 2, 4, {2, 4}, false, 4, false, false},
        {"claimed here, replays allowed", 2, 4, {2, 4}, false, 4, true, true},
        {"claimed at another level", 2, 4, {2, 4}, false, 2, false, true},
        {"one entry shows only there", 2, 3, {3}, false, -1, false, true},
        {"one entry is not continued", 5, 6, {3}, false, -1, false, false},
        {"last step 0 is not continued", 5, 6, {2, 4, 4}, false, -1, false, false},
        {"empty list", 2, 2, {}, true, -1, false, false},
    };
    // One offer serves all rows, so each row sets both the claimed level and the replay setting
    // before it asks.
    MathGateLimitPopupOffer offer(gameplay, controller);
    for (const ShowCase& c : cases) {
        configs.OfferPopupsCanBeShownIfClaimedAtSameLevel = c.claimedLevelAllowed;
        offer.SetLastClaimedLifetimeReadableLevelIndex(c.lastClaimed);
        EXPECT_EQ(offer.CheckShouldBeShownBasedOnLeveIndex(c.session, c.lifetime, c.levels,
                                                           c.canShowAtSessionStart),
                  c.due)
            << c.what;
    }
}

TEST_F(PopupOfferTest, ASessionStartingAtLevelFourShowsBothOffersFirstAtLevelSix) {
    // Lifetime levels 4, 5, 6 are session levels 1, 2, 3.
    controller->LevelPrepared(1, 4);
    controller->LevelPrepared(2, 5);
    EXPECT_TRUE(requested.empty());
    controller->LevelPrepared(3, 6);
    // The comparison includes the order: the gun offer is requested before the gate offer.
    EXPECT_EQ(requested, (std::vector<std::string>{"ExamplePopupOffer", "MathGateLimitOffer"}));
}

TEST_F(PopupOfferTest, ClaimsRaiseTheGunAndTheGateLimitAndStoreTheLevel) {
    controller->LevelPrepared(2, 2);
    auto* gun = controller->GetPopupOffer<ExamplePopupOffer>();
    auto* gate = controller->GetPopupOffer<MathGateLimitPopupOffer>();
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gun->CurrentGunData().levelIndex, 0);
    EXPECT_EQ(gun->OfferredGunData().levelIndex, 1);
    std::vector<std::pair<std::string, bool>> closed;
    auto sub = controller->OnPopupClosed.Subscribe(
        [&](PopupOfferBase* offer, bool claimed) { closed.emplace_back(offer->Key(), claimed); });

    gun->OfferShown();
    EXPECT_TRUE(gun->IsOfferActive());
    // The controller's active flag is read after a step, here once an offer is shown and again
    // below once both are closed.
    world.Step();
    EXPECT_TRUE(controller->IsPopupOfferActive());
    // The first argument says whether the offer was claimed, the second whether it came from a
    // missed one; the second appears in the analytics line as IsFromMissed.
    gun->OfferClosed(true, false);
    gate->OfferShown();
    gate->OfferClosed(true, false);
    EXPECT_EQ(guns->mainGunDataCollection.UpgradeLevelIndex(), 1);
    EXPECT_EQ(gameplay->MathGateLimitIndex(), 1);
    // The store key is the offer's Key() followed by a fixed suffix, so renaming a key would lose
    // the claims players have stored. The value is the lifetime level passed to LevelPrepared,
    // which is 2.
    EXPECT_EQ(store->GetInt("ExamplePopupOffer_LastClaimedLifetimeReadableLevelIndex", -1), 2);
    EXPECT_EQ(store->GetInt("MathGateLimitOffer_LastClaimedLifetimeReadableLevelIndex", -1), 2);
    world.Step();
    EXPECT_FALSE(controller->IsPopupOfferActive());
    EXPECT_EQ(closed, (std::vector<std::pair<std::string, bool>>{{"ExamplePopupOffer", true},
                                                                 {"MathGateLimitOffer", true}}));
    EXPECT_TRUE(
        log.Contains("Offer analytics: popup_accepted "
                     "(activity_name:PopupOffer_MathGateLimitOffer, IsFromMissed:False)"));

    // A decline stores nothing and pays nothing; replaying the claimed level shows neither.
    requested.clear();
    // Session level 3 but lifetime level 2 again: the claim is compared with the lifetime level,
    // so both offers stay away.
    controller->LevelPrepared(3, 2);
    EXPECT_TRUE(requested.empty());
}

TEST_F(PopupOfferTest, AGunAtItsTopLevelIsNeverOffered) {
    // The fixture has three gun visuals, so index 2 is the last and there is no higher gun to
    // offer. The gate offer is still requested.
    guns->mainGunDataCollection.ForceSetUpgradeLevelIndex(2);
    controller->LevelPrepared(2, 2);
    EXPECT_EQ(requested, (std::vector<std::string>{"MathGateLimitOffer"}));
}

TEST_F(PopupOfferTest, ADisabledOfferTurnsInvalidAndAForcedShowCallsBackOnce) {
    configs.EnableMathGateLimitPopup = false;
    controller->LevelPrepared(2, 2);
    auto* gate = controller->GetPopupOffer<MathGateLimitPopupOffer>();
    EXPECT_FALSE(gate->IsOfferValid());
    EXPECT_EQ(requested, (std::vector<std::string>{"ExamplePopupOffer"}));

    std::vector<bool> completed;
    // A forced show is requested although the offer is not valid at this point.
    controller->ForceShowPopupOfferUserHandled<MathGateLimitPopupOffer>(
        [&](bool claimed) { completed.push_back(claimed); });
    EXPECT_EQ(requested.back(), "MathGateLimitOffer");
    gate->OfferClosed(false, false);
    // The second close must not run the callback again, so completed holds a single false.
    gate->OfferClosed(false, false);
    EXPECT_EQ(completed, std::vector<bool>{false});
    EXPECT_EQ(gameplay->MathGateLimitIndex(), 0);
}

// One row of the missed-offer search: the level list, the current level, the last claimed level or
// -1, and the expected answer.
struct MissCase {
    const char* what;
    std::vector<int> levels;
    int current;
    int lastClaimed;
    bool missed;
};

// An offer is missed when the latest due level before the current one is later than the last
// claim. For {2, 4} at level 9 the due levels run 2, 4, 6, 8, so a claim at 6 leaves 8 missed.
// With {2, 5, 5} the step is 0 and the search has to stop at 5 instead of adding 0 forever; a
// claim at 4 is earlier than 5, so it counts as missed.
TEST_F(PopupOfferTest, TheMissedSearchEndsOnListsThatStopGrowing) {
    const MissCase cases[] = {
        {"before the first entry", {2, 4}, 1, -1, false},
        {"due level passed unclaimed", {2, 4}, 5, -1, true},
        {"claimed at the due level", {2, 4}, 5, 4, false},
        {"continued list", {2, 4}, 9, 6, true},
        {"one entry", {3}, 7, -1, true},
        {"one entry, claimed", {3}, 7, 3, false},
        {"last step 0", {2, 5, 5}, 9, 4, true},
        {"empty list", {}, 9, -1, false},
    };
    MissableOffer offer(gameplay, controller);
    for (const MissCase& c : cases) {
        offer.SetLastClaimedLifetimeReadableLevelIndex(c.lastClaimed);
        EXPECT_EQ(offer.LevelBasedOfferMissCheck(c.levels, c.current), c.missed) << c.what;
    }
    // The shipped offers cannot be missed, whatever the list says.
    EXPECT_FALSE(
        controller->GetPopupOffer<ExamplePopupOffer>()->LevelBasedOfferMissCheck({2, 4}, 9));
}

}  // namespace
