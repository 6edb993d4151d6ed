// Upgrade items and the controller that buys their levels: price and effect continuation,
// purchases and their events, resets, remote overrides and the shipped upgrades asset.

#include "game/economy/UpgradesController.h"

#include "EconomyTestWorld.h"
#include "engine/platform/RemoteConfigStore.h"
#include "engine/scene/GameObject.h"
#include "game/economy/IncomeUpgradeItem.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/RangeUpgradeItem.h"
#include "game/economy/RateUpgradeItem.h"
#include "game/economy/YearUpgradeItem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

namespace {

using game::UpgradeItemBase;
using game::UpgradesController;

// Every test starts with a controller that holds one item of each kind but has no wallet yet, so a
// test that buys must call Initialize first. Level-ups and wallet changes are recorded in two
// lists, which lets a test check that something happened exactly once or not at all.
class UpgradesTest : public economy_test::EconomyTestWorld {
protected:
    // The item list must be filled before GetUpgradeItem can find the power item, and the power
    // pointer is used by almost all tests below.
    UpgradesTest() : wallet("MainWallet", 0, 0) {
        controller = world.scene().CreateGameObject("Upgrades")->AddComponent<UpgradesController>();
        controller->AllUpgradeItems = UpgradesController::CreateAllKinds();
        power = controller->GetUpgradeItem<game::PowerUpgradeItem>();
        // Two entries are the least that define a step. Here the steps are 50 for the price and 15
        // for the effect, which the tests use to work out levels past the end of the list.
        power->Prices = {100, 150};
        power->Effects = {10, 25};
        sub = controller->OnItemUpgraded.Subscribe(
            [this](UpgradeItemBase* item, int level) { upgraded.emplace_back(item, level); });
        walletSub = wallet.OnCurrencyChanged.Subscribe(
            [this](game::PlayerWallet*, const game::TransactionData& t) { payments.push_back(t); });
    }

    // A deposit changes the currency too and so lands in payments; a test that counts purchases
    // clears that list after funding.
    void Fund(float amount) { wallet.AddCurrency({"test", amount, false}); }

    game::PlayerWallet wallet;
    UpgradesController* controller = nullptr;
    game::PowerUpgradeItem* power = nullptr;
    std::vector<std::pair<UpgradeItemBase*, int>> upgraded;
    std::vector<game::TransactionData> payments;
    // Declared last, so destroyed first: the subscriptions go before the lists their handlers
    // write to and before the wallet.
    engine::Subscription sub, walletSub;
};

// Past the end of a list the last difference is added again for each level. Prices 100, 150
// continue with 200 and 250, effects 10, 25 with 40 and 55.
TEST_F(UpgradesTest, PricesAndEffectsContinueWithTheLastStep) {
    struct Case {
        int storedLevel;
        int price;
        float effect;
    };
    for (const Case c : {Case{1, 100, 10}, Case{2, 150, 25}, Case{3, 200, 40}, Case{4, 250, 55}}) {
        // Items read their level from the store when asked, so writing the key moves the item to
        // that level without a purchase or an event.
        ASSERT_TRUE(store->SetInt("PowerUpgradeItem", c.storedLevel));
        EXPECT_EQ(power->ReadableLevelIndex(), c.storedLevel);
        // The stored level counts from 1 and the linear one from 0: stored level 3 is linear level
        // 2.
        EXPECT_EQ(power->LinearLevel(), c.storedLevel - 1);
        EXPECT_EQ(power->Price(), c.price) << c.storedLevel;
        EXPECT_EQ(power->Effect(), c.effect) << c.storedLevel;
        EXPECT_EQ(power->PriceValueForLevel(c.storedLevel), static_cast<float>(c.price));
        EXPECT_EQ(power->EffectValueForLevel(c.storedLevel), c.effect);
    }
    // The loop above left the item at stored level 4. With a single entry there is no difference
    // to continue with, so the price stays 70 at that level, and running past the list does not
    // count as the maximum.
    power->Prices = {70};  // one entry repeats
    EXPECT_EQ(power->Price(), 70);
    EXPECT_FALSE(power->IsAtMaxLevel());
}

// The key under which a level is saved is the class name as text. Renaming a class or its key
// would leave saved levels behind under the old name, and the item would read as level 1 again.
TEST_F(UpgradesTest, LevelsLiveUnderTheClassNameAndStartAtOne) {
    std::set<std::string> keys;
    for (const auto& item : controller->AllUpgradeItems) {
        EXPECT_EQ(item->ReadableLevelIndex(), 1);
        EXPECT_EQ(item->Key(), item->SavePrefKey());
        keys.insert(item->SavePrefKey());
    }
    // Comparing the whole set also shows that no two kinds share a key; a shared one would leave
    // fewer than five names.
    EXPECT_EQ(keys,
              (std::set<std::string>{"IncomeUpgradeItem", "PowerUpgradeItem", "RateUpgradeItem",
                                     "RangeUpgradeItem", "YearUpgradeItem"}));
    ASSERT_TRUE(store->SetInt("PowerUpgradeItem", -3));  // a damaged save reads as level 1
    EXPECT_EQ(power->ReadableLevelIndex(), 1);
    EXPECT_TRUE(log.Contains("PowerUpgradeItem"));
}

// A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The pair is needed: rounding
// halves up would fail on the first value, cutting off the fraction on the second.
TEST_F(UpgradesTest, EffectAsIntRoundsHalvesToEven) {
    power->Effects = {2.5f, 3.5f};
    EXPECT_EQ(power->EffectAsInt(), 2);
    ASSERT_TRUE(store->SetInt("PowerUpgradeItem", 2));
    EXPECT_EQ(power->EffectAsInt(), 4);
}

TEST_F(UpgradesTest, InitializeSortsByPriorityAndStartsEveryItem) {
    // A shuffled 0 to 4 without repeats, so after sorting the item at index i must have priority
    // i. The second item, with priority 0, has to move to the front. Indexes taken before
    // Initialize therefore no longer point to the same item.
    const std::vector<int> priorities{4, 0, 3, 1, 2};
    for (std::size_t i = 0; i < priorities.size(); ++i)
        controller->AllUpgradeItems[i]->Priority = priorities[i];
    controller->Initialize(&wallet);
    EXPECT_TRUE(controller->IsInitialized());
    for (std::size_t i = 0; i < controller->AllUpgradeItems.size(); ++i) {
        EXPECT_EQ(controller->AllUpgradeItems[i]->Priority, static_cast<int>(i));
        EXPECT_TRUE(controller->AllUpgradeItems[i]->IsInitialized());
    }
    // The kind to look for comes from the pointer's type, and the result is written into the
    // pointer itself.
    game::YearUpgradeItem* year = nullptr;
    EXPECT_TRUE(controller->TryGetUpgradeItem(year));
    EXPECT_NE(year, nullptr);
}

TEST_F(UpgradesTest, BuyingPaysThePriceAndRaisesOneEventPerLevel) {
    controller->Initialize(&wallet);
    controller->Initialize(&wallet);  // started twice: still one event per purchase
    // Enough for levels 2 and 3 at 100 + 150, with 10 left over, so the third purchase at 200 must
    // be refused.
    Fund(260);
    payments.clear();

    EXPECT_TRUE(controller->CanLevelUpUpgradeItem(power));
    ASSERT_TRUE(controller->TryUpgradeItem(power));
    EXPECT_EQ(store->GetInt("PowerUpgradeItem"), 2);
    EXPECT_EQ(power->Price(), 150);  // the next level's price
    EXPECT_EQ(power->Effect(), 25.0f);
    ASSERT_EQ(payments.size(), 1u);
    // The charge is the price of the level being left. If the level rose before the price was
    // read, 150 would be taken instead of 100.
    EXPECT_EQ(payments[0].ChangeAmount, -100.0f);
    EXPECT_EQ(payments[0].SourceID, "PowerUpgradeItem");
    EXPECT_EQ(payments[0].CurrencyAnimation, game::CurrencyAnimation::Text);

    ASSERT_TRUE(controller->TryUpgradeItem(power));
    EXPECT_EQ(wallet.CurrencyAmount(), 10.0f);
    EXPECT_FALSE(controller->CanLevelUpUpgradeItem(power));
    EXPECT_FALSE(controller->TryUpgradeItem(power));  // 200 needed: nothing changes
    EXPECT_EQ(store->GetInt("PowerUpgradeItem"), 3);
    EXPECT_EQ(payments.size(), 2u);

    using Event = std::pair<UpgradeItemBase*, int>;
    // The event carries the level just reached, and the refused third attempt adds none.
    EXPECT_EQ(upgraded, (std::vector<Event>{{power, 2}, {power, 3}}));
}

// Before Initialize there is no wallet, and both calls answer false with a logged message instead
// of using a null pointer.
TEST_F(UpgradesTest, AffordabilityNeedsAWalletAndAListedItem) {
    EXPECT_FALSE(controller->CanLevelUpUpgradeItem(power));
    EXPECT_TRUE(log.Contains("Wallet is not assigned!"));
    EXPECT_FALSE(controller->TryUpgradeItem(power));

    controller->Initialize(&wallet);
    Fund(1000);
    // The list already has an item of this class with the same save key, so the check has to go by
    // object, not by type or key.
    game::RateUpgradeItem stray;  // not in the controller's list
    EXPECT_FALSE(controller->CanLevelUpUpgradeItem(&stray));
    EXPECT_FALSE(controller->CanLevelUpUpgradeItem(nullptr));
    EXPECT_FALSE(controller->TryUpgradeItem(nullptr));
}

// A purchase is all or nothing. The wallet can pay, but the new level cannot be saved, so the 500
// must still be there, the level stays 1 and no event goes out.
TEST_F(UpgradesTest, AFailedStoreBuysNothingAndLosesNothing) {
    controller->Initialize(&wallet);
    Fund(500);
    store->SetWritesFail(true);
    EXPECT_FALSE(controller->TryUpgradeItem(power));
    store->SetWritesFail(false);
    EXPECT_EQ(wallet.CurrencyAmount(), 500.0f);
    EXPECT_EQ(power->ReadableLevelIndex(), 1);
    EXPECT_TRUE(upgraded.empty());
}

TEST_F(UpgradesTest, ResetBringsEveryItemBackToLevelOne) {
    controller->Initialize(&wallet);
    ASSERT_TRUE(store->SetInt("PowerUpgradeItem", 5));
    ASSERT_TRUE(store->SetInt("YearUpgradeItem", 3));
    std::vector<UpgradeItemBase*> resets;
    // The handlers hold a reference to resets, so the bag comes after it and is destroyed before
    // it.
    engine::SubscriptionBag subs;
    for (const auto& item : controller->AllUpgradeItems)
        subs.Add(item->OnReset.Subscribe([&](UpgradeItemBase* i) { resets.push_back(i); }));
    controller->ResetAllUpgradeItemsSaveData();
    // Three of the five items were at level 1 already, and they raise the reset event as well.
    EXPECT_EQ(resets.size(), 5u);
    for (const auto& item : controller->AllUpgradeItems) EXPECT_EQ(item->ReadableLevelIndex(), 1);
}

TEST_F(UpgradesTest, RemoteValuesUseTheSaveKeyAsPrefix) {
    ASSERT_TRUE(store->SetInt("PowerUpgradeItem", 2));
    engine::RemoteConfigStore remote;
    // The key is the save key followed by the field name, and the values are separated by
    // underscores. Three values replace the two set in the fixture as a whole; nothing is merged.
    remote.SetString("PowerUpgradeItemPrices", "5_6_7");
    remote.SetString("IncomeUpgradeItemEffects", "1_1.5");
    remote.SetString("RateUpgradeItemPrices", "");  // would make every level free
    remote.SetString("Prices", "1_1");              // no prefix: nobody's key
    auto* rate = controller->GetUpgradeItem<game::RateUpgradeItem>();
    // A copy, taken before the remote values are applied, to compare with afterwards.
    const std::vector<int> ratePrices = rate->Prices;

    controller->ApplyRemoteConfig(remote);

    // The flag is set although one of the keys was refused: a bad key is skipped by itself and the
    // others still apply.
    EXPECT_TRUE(controller->IsRemoteConfigApplied());
    EXPECT_EQ(power->Prices, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(power->Effects, (std::vector<float>{10, 25}));
    EXPECT_EQ(controller->GetUpgradeItem<game::IncomeUpgradeItem>()->Effects,
              (std::vector<float>{1.0f, 1.5f}));
    EXPECT_EQ(rate->Prices, ratePrices);
    EXPECT_TRUE(log.Contains("RateUpgradeItemPrices"));
    EXPECT_EQ(power->ReadableLevelIndex(), 2);  // stored levels are untouched
    // The stored level 2 now picks the second value of the new list 5, 6, 7.
    EXPECT_EQ(power->Price(), 6);
}

// One bad value refuses the whole list. 30 and 65 would be fine by themselves, but taking them
// alone would shift prices to other levels.
TEST_F(UpgradesTest, ANegativeRemotePriceKeepsTheShippedPricesWithAWarning) {
    engine::RemoteConfigStore remote;
    remote.SetString("PowerUpgradeItemPrices", "30_-1000000_65");
    const std::vector<int> prices = power->Prices;
    controller->ApplyRemoteConfig(remote);
    EXPECT_EQ(power->Prices, prices);
    EXPECT_TRUE(log.Contains("key 'PowerUpgradeItemPrices'"));
    EXPECT_TRUE(log.Contains("outside >= 0"));
}

TEST_F(UpgradesTest, ShippedUpgradesGiveAGrowingProgressionForEveryKind) {
    std::string error;
    // The file is loaded before Initialize because that call sorts by the priorities the file
    // sets.
    ASSERT_TRUE(controller->LoadUpgradeItemsFile(
        std::string(BLASTLANE_SOURCE_DIR) + "/assets/configs/upgrades.json", error))
        << error;
    controller->Initialize(&wallet);
    ASSERT_EQ(controller->AllUpgradeItems.size(), 5u);
    std::set<int> priorities;
    bool start = false, end = false;
    for (const auto& item : controller->AllUpgradeItems) {
        SCOPED_TRACE(item->SavePrefKey());
        EXPECT_TRUE(item->Enabled);
        EXPECT_NE(item->DisplayName, "Item Name");
        // A list with one entry repeats its value at later levels and could not pass the growth
        // check below.
        EXPECT_GE(item->Prices.size(), 2u);
        EXPECT_GE(item->Effects.size(), 2u);
        priorities.insert(item->Priority);
        start |= item->Display == UpgradeItemBase::DisplayOrder::OnStart;
        end |= item->Display == UpgradeItemBase::DisplayOrder::OnEnd;
        // Each level costs more than the last and is worth more, also past the list's end.
        for (int level = 1; level < 20; ++level) {
            EXPECT_LT(item->PriceValueForLevel(level), item->PriceValueForLevel(level + 1))
                << level;
            EXPECT_LT(item->EffectValueForLevel(level), item->EffectValueForLevel(level + 1))
                << level;
        }
        EXPECT_GT(item->PriceValueForLevel(1), 0.0f);
    }
    // Five different priorities mean no ties, so the order after sorting is fully determined.
    EXPECT_EQ(priorities.size(), 5u);
    EXPECT_TRUE(start && end) << "both panels list something";
    // Income is a multiplier: a new player earns exactly the base amount.
    EXPECT_EQ(controller->GetUpgradeItem<game::IncomeUpgradeItem>()->Effect(), 1.0f);
}

// The three texts fail for different reasons: text where a list belongs, an empty list and an
// unknown display name.
TEST_F(UpgradesTest, BadUpgradesFileIsRefusedAndKeepsTheItems) {
    const std::string path = ::testing::TempDir() + "upgrades_bad.json";
    for (const char* text : {R"({"PowerUpgradeItem": {"Prices": "cheap"}})",
                             R"({"RangeUpgradeItem": {"Effects": []}})",
                             R"({"PowerUpgradeItem": {"Display": "Sometimes"}})"}) {
        // The temporary stream closes at the end of this statement, so the text is fully written
        // before the file is loaded.
        std::ofstream(path) << text;
        std::string error;
        EXPECT_FALSE(controller->LoadUpgradeItemsFile(path, error)) << text;
        EXPECT_NE(error.find("upgrades_bad.json"), std::string::npos) << error;
        // Comparing addresses shows that the item is still the same object and was not rebuilt by
        // the refused load.
        EXPECT_EQ(controller->GetUpgradeItem<game::PowerUpgradeItem>(), power);
    }
}

}  // namespace
