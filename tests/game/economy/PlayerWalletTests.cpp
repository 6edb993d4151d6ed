// The soft-currency wallet: its single change routine, purchases, raw income, the store as the
// source of truth, and the money texts.

#include "game/economy/PlayerWallet.h"

#include "engine/core/Format.h"

#include "EconomyTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using game::CurrencyAnimation;
using game::IncomeData;
using game::PlayerWallet;
using game::TransactionData;
using Placement = PlayerWallet::IconPlacement;

// Builds a saved wallet holding 100 and records each reported change, so a test can check both the
// amount and exactly which events led to it. The subscription is declared last and therefore goes
// first, before the list it writes to and the wallet it listens to.
class PlayerWalletTest : public economy_test::EconomyTestWorld {
protected:
    PlayerWalletTest() : wallet("MainWallet", 100, 0) {
        sub = wallet.OnCurrencyChanged.Subscribe([this](PlayerWallet* w, const TransactionData& t) {
            EXPECT_EQ(w, &wallet);
            changes.push_back(t);
        });
    }

    PlayerWallet wallet;
    std::vector<TransactionData> changes;
    engine::Subscription sub;
};

TEST_F(PlayerWalletTest, SavedWalletStartsAtItsInitialAmountAndUnsavedAtZero) {
    EXPECT_EQ(wallet.CurrencyAmount(), 100.0f);
    // The last argument switches saving off. Such a wallet ignores its initial 100, starts at zero
    // and keeps its amount without creating a key in the store.
    PlayerWallet unsaved("Scratch", 100, 0, false);
    EXPECT_EQ(unsaved.CurrencyAmount(), 0.0f);
    unsaved.AddCurrency({"test", 5, false});
    EXPECT_EQ(unsaved.CurrencyAmount(), 5.0f);
    EXPECT_FALSE(store->HasKey("Scratch"));
}

TEST_F(PlayerWalletTest, EveryChangeIsStoredAndReportedOnce) {
    ASSERT_TRUE(wallet.AddCurrencyWithBlast({"EnemyMoneyReward", 2.5f, false}, glm::vec2(10, 20)));
    // 100, 2.5 and 102.5 are exact as floats, so these amounts can be compared without a
    // tolerance.
    EXPECT_EQ(store->GetFloat("MainWallet"), 102.5f);  // fractions accumulate
    ASSERT_EQ(changes.size(), 1u);
    const TransactionData& t = changes[0];
    EXPECT_EQ(t.SourceID, "EnemyMoneyReward");
    EXPECT_EQ(t.StartAmount, 100.0f);
    EXPECT_EQ(t.ChangeAmount, 2.5f);
    EXPECT_EQ(t.FinalAmount, 102.5f);
    EXPECT_TRUE(t.IsIncremented);
    EXPECT_EQ(t.CurrencyAnimation, CurrencyAnimation::Blast);
    EXPECT_EQ(t.ScreenPosition, glm::vec2(10, 20));
    EXPECT_TRUE(t.IsValidTransactionData());
}

TEST_F(PlayerWalletTest, OverspendingIsClampedAndTheClampedChangeReported) {
    wallet.SetExactCurrency(30);
    // Drops the record of going from 100 to 30, so that the next one stands alone.
    changes.clear();
    wallet.ChangeCurrencyInternalScreen(-50, "test", CurrencyAnimation::None);
    ASSERT_EQ(changes.size(), 1u);
    // 30 - 50 would be -20. The amount stops at 0 and the event reports the 30 really taken, so
    // StartAmount plus ChangeAmount still equals FinalAmount.
    EXPECT_EQ(changes[0].ChangeAmount, -30.0f);
    EXPECT_EQ(changes[0].FinalAmount, 0.0f);
    EXPECT_FALSE(changes[0].IsIncremented);
    EXPECT_EQ(wallet.CurrencyAmount(), 0.0f);

    // Spending at zero changes nothing, and neither do changes below the threshold.
    EXPECT_TRUE(wallet.ChangeCurrencyInternalScreen(-10, "test", CurrencyAnimation::None));
    // The result is true although nothing moved: it tells that the request did not fail, not that
    // the amount changed. Callers who need to know about a change must listen to the event.
    EXPECT_TRUE(wallet.ChangeCurrencyInternalScreen(0.0000005f, "test", CurrencyAnimation::None));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(PlayerWalletTest, PurchasesNeedTheWholePrice) {
    EXPECT_FALSE(wallet.HaveEnoughBalance(-1));  // negative prices are never affordable
    EXPECT_TRUE(wallet.HaveEnoughBalance(100));
    // A purchase checks the balance first and takes nothing when it falls short by even 1. It does
    // not fall back on the clamping that a direct change applies.
    EXPECT_FALSE(wallet.TryPurchase(101, "PowerUpgradeItem"));
    EXPECT_TRUE(changes.empty());

    EXPECT_TRUE(wallet.TryPurchase(0, "PowerUpgradeItem"));  // free: succeeds, reports nothing
    EXPECT_TRUE(changes.empty());

    // Pays through the same reported change as income, with a negative amount and the item's name
    // as source. The Text animation comes with no screen position.
    EXPECT_TRUE(wallet.TryPurchase(40, "PowerUpgradeItem"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].ChangeAmount, -40.0f);
    EXPECT_EQ(changes[0].SourceID, "PowerUpgradeItem");
    EXPECT_EQ(changes[0].CurrencyAnimation, CurrencyAnimation::Text);
    EXPECT_FALSE(changes[0].ScreenPosition);
    EXPECT_EQ(wallet.CurrencyAmount(), 60.0f);
}

TEST_F(PlayerWalletTest, RawIncomeIsScaledByTheIncomeMultiplier) {
    wallet.SetIncomeMultiplier(1.5f);
    // The third field marks raw income: only then does the multiplier apply, giving 10 x 1.5 = 15.
    EXPECT_EQ(wallet.GetFinalAmount({"x", 10, true}), 15.0f);
    EXPECT_EQ(wallet.GetFinalAmount({"x", 10, false}), 10.0f);
    wallet.AddCurrency({"breakable_reward", 10, true});
    wallet.AddCurrencyWithSimpleAnim({"PlinkoCoinMultiplier", 10, false}, glm::vec2(1, 2));
    // 100 + 15 raw + 10 already final = 125. The second amount must not be scaled again.
    EXPECT_EQ(wallet.CurrencyAmount(), 125.0f);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].CurrencyAnimation, CurrencyAnimation::None);
    EXPECT_EQ(changes[1].CurrencyAnimation, CurrencyAnimation::Text);
}

TEST_F(PlayerWalletTest, SettingTheExactAmountReportsOnlyRealChanges) {
    wallet.SetExactCurrency(100);
    EXPECT_TRUE(changes.empty());
    // The wallet still stands at its initial 100 here, so the reported change shows that a reset
    // does not mean going back to that initial amount.
    wallet.ResetCurrencyAmount();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].SourceID.empty());
    EXPECT_FALSE(changes[0].IsValidTransactionData());
    EXPECT_EQ(changes[0].CurrencyAnimation, CurrencyAnimation::None);
}

TEST_F(PlayerWalletTest, TheStoreIsTheSourceOfTruth) {
    wallet.AddCurrency({"test", 50, false});
    // Writes behind the wallet's back. The next read returns 7, so the wallet must not answer from
    // a cached amount.
    ASSERT_TRUE(store->SetFloat("MainWallet", 7.0f));
    EXPECT_EQ(wallet.CurrencyAmount(), 7.0f);
    // With the key gone the wallet falls back to its initial 100, the same as before its first
    // write.
    ASSERT_TRUE(store->DeleteAll());
    EXPECT_EQ(wallet.CurrencyAmount(), 100.0f);
}

TEST_F(PlayerWalletTest, AFailedWriteKeepsTheAmountAndTellsTheCaller) {
    store->SetWritesFail(true);
    EXPECT_FALSE(wallet.AddCurrency({"EnemyMoneyReward", 25, false}));
    // 40 is affordable out of 100, so this false comes from the failed write and not from the
    // price. The caller must not hand over the item.
    EXPECT_FALSE(wallet.TryPurchase(40, "PowerUpgradeItem"));
    EXPECT_FALSE(wallet.SetExactCurrency(0));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(wallet.CurrencyAmount(), 100.0f);
    // At least one error for each of the three refused changes; further error lines are allowed.
    EXPECT_GE(log.Count(engine::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("MainWallet"));

    store->SetWritesFail(false);
    // The retry starts from the unchanged 100 and the failed 25 is not made up for later: 100 + 25
    // = 125.
    EXPECT_TRUE(wallet.AddCurrency({"EnemyMoneyReward", 25, false}));
    EXPECT_EQ(wallet.CurrencyAmount(), 125.0f);
}

TEST_F(PlayerWalletTest, NonFiniteChangesAreRefused) {
    EXPECT_FALSE(wallet.ChangeCurrencyInternalScreen(std::numeric_limits<float>::infinity(), "x",
                                                     CurrencyAnimation::None));
    // NaN compares false with everything, so a clamp or a threshold test alone would not reliably
    // stop it from reaching the store.
    EXPECT_FALSE(wallet.ChangeCurrencyInternalScreen(std::numeric_limits<float>::quiet_NaN(), "x",
                                                     CurrencyAnimation::None));
    EXPECT_EQ(wallet.CurrencyAmount(), 100.0f);
    EXPECT_TRUE(changes.empty());
}

// The wallet keeps the world point as given; turning it into a screen point is the UI's job.
TEST_F(PlayerWalletTest, AWorldStartPointIsReportedAsGiven) {
    // The type of the point picks the overload: a vec3 fills WorldPosition and leaves
    // ScreenPosition empty, while a vec2 fills ScreenPosition.
    wallet.AddCurrencyWithBlast({"EnemyMoneyReward", 5, false}, glm::vec3(1, 2, 3));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].ScreenPosition);
    EXPECT_EQ(changes[0].WorldPosition, glm::vec3(1, 2, 3));
}

struct IntTextCase {
    int value;
    bool raw;
    float multiplier;
    int icon;
    Placement placement;
    bool kilo;
    const char* expected;
};

TEST(PlayerWalletTextTest, IntegerTexts) {
    for (const IntTextCase c : {
             IntTextCase{1500, true, 1.2f, 0, Placement::After, true, "1.8k <sprite=0>"},
             IntTextCase{7, true, 1.5f, 0, Placement::After, true, "10 <sprite=0>"},
             IntTextCase{7, false, 1.5f, 0, Placement::After, true, "7 <sprite=0>"},
             IntTextCase{2500, false, 1.0f, 3, Placement::Before, true, "<sprite=3> 2.5k"},
             IntTextCase{1234567, false, 1.0f, 0, Placement::After, false, "1234567 <sprite=0>"},
         }) {
        PlayerWallet wallet("Texts", 0, c.icon, false);
        wallet.SetIncomeMultiplier(c.multiplier);
        EXPECT_EQ(wallet.CreateTextWithIcon(c.value, c.raw, c.placement, c.kilo), c.expected)
            << c.value;
    }
}

TEST(PlayerWalletTextTest, FloatTextsAlwaysCarryAPlusAndOneDecimal) {
    PlayerWallet wallet("Texts", 0, 0, false);
    wallet.SetIncomeMultiplier(2.0f);
    EXPECT_EQ(wallet.CreateTextWithIcon(2.5f, true), "+5.0 <sprite=0>");
    EXPECT_EQ(wallet.CreateTextWithIcon(2.5f, false, Placement::Before), "<sprite=0> +2.5");
    // The plus is put in front without looking at the sign, hence "+-". -1.25 is an exact tie as a
    // float, so it shows the rounding rule: -1.2, not -1.3.
    EXPECT_EQ(wallet.CreateTextWithIcon(-1.25f, false), "+-1.2 <sprite=0>");  // halves to even
}

// Below 100 thousand there are up to two decimals, so 99,994 reads 99.99k; from there one, so
// 123,456 reads 123.5k. Trailing zeros are dropped, as in 1k and 2.5M. Negative numbers are never
// shortened, whatever their size, and only get group separators.
TEST(PlayerWalletTextTest, KiloFormat) {
    for (const auto& [number, text] : std::vector<std::pair<int, const char*>>{
             {1000, "1k"},
             {1234, "1.23k"},
             {99'994, "99.99k"},
             {123'456, "123.5k"},
             {1'000'000, "1M"},
             {2'500'000, "2.5M"},
             {12'345'678, "12.35M"},
             {150'000'000, "150M"},
             {999, "999"},
             {0, "0"},
             {-1234, "-1,234"},
             {-5'000'000, "-5,000,000"},
         })
        EXPECT_EQ(PlayerWallet::KiloFormatNumber(number), text) << number;
    // Small amounts take a shorter way; they read exactly as the general pattern writes them.
    for (int number = -1000; number < 1000; ++number)
        ASSERT_EQ(PlayerWallet::KiloFormatNumber(number), engine::Format::Number(number, "#,0"))
            << number;
}

}  // namespace
