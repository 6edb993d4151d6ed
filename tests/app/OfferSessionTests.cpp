// The offers and ads in the whole game, headless, on the shipped assets and real screens: the
// autoplayer finishes levels through the finish panel's bonus offer and the popup offers of
// lifetime level 2, watching the placeholder ads (--ads accept) or turning them down, on a fresh
// save. The level's earnings are the money the broken pre-ending blocks leave.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct OfferRun {
    explicit OfferRun(const char* ads) {
        const auto dir = std::filesystem::temp_directory_path() /
                         (std::string("blastlane-offers-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
        options.savePath = (dir / "save.db").string();
        options.autoplay = true;
        options.levels = 2;
        options.ads = ads;
        std::string error;
        ok = session.Setup(world, options, error);
        EXPECT_TRUE(ok) << error;
        manager = game::GameManager::InstanceIfExists();
    }

    // Plays until the session's levels are done, noting the level earnings and bonuses paid.
    void Play() {
        for (int frame = 0; frame < 60 * 240 && !session.Finished(); ++frame) {
            world.Step();
            if (!walletFollowed && manager->MainWallet()) FollowWallet();
        }
    }
    void FollowWallet() {
        walletFollowed = true;
        walletChanged = manager->MainWallet()->OnCurrencyChanged.Subscribe(
            [this](game::PlayerWallet*, const game::TransactionData& t) {
                if (t.SourceID == "level_complete_bonus_multiplier")
                    bonuses.push_back(t.ChangeAmount);
                if (t.SourceID == "breakable_reward") earnings += t.ChangeAmount;
            });
    }
    std::vector<std::string> OfferLines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.message.rfind("Offer analytics: popup_", 0) == 0) out.push_back(line.message);
        return out;
    }

    engine::LogCapture log;
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    app::AppOptions options;
    app::GameSession session;
    bool ok = false;
    game::GameManager* manager = nullptr;
    bool walletFollowed = false;
    std::vector<float> bonuses;
    float earnings = 0.0f;
    engine::Subscription walletChanged;
};

TEST(OfferSession, AcceptingWatchesTheAdsAndIsPaidTheBonusAndBothOffers) {
    OfferRun run("accept");
    ASSERT_TRUE(run.ok);
    run.Play();
    ASSERT_TRUE(run.session.Finished()) << "two levels did not finish in four minutes of game time";

    // Every level's earnings come back multiplied by 1.5, 2 or 3, after the +/-10 % spread.
    ASSERT_GT(run.earnings, 0.0f) << "the blocks paid nothing";
    ASSERT_EQ(run.bonuses.size(), 2u);
    float bonus = 0.0f;
    for (float b : run.bonuses) bonus += b;
    EXPECT_GE(bonus, run.earnings * 0.9f * 1.5f - 2.0f);
    EXPECT_LE(bonus, run.earnings * 1.1f * 3.0f + 2.0f);
    auto* store = run.world.Get<engine::KeyValueStore>();
    EXPECT_FLOAT_EQ(store->GetFloat("MainWallet", -1.0f),
                    run.manager->MainWallet()->CurrencyAmount());

    // At lifetime level 2 both offers come up, the gun first, and both are claimed.
    const std::vector<std::string> lines = run.OfferLines();
    std::vector<std::string> popups;
    for (const std::string& line : lines)
        if (line.find("PopupOffer_") != std::string::npos) popups.push_back(line);
    ASSERT_EQ(popups.size(), 4u);
    EXPECT_NE(popups[0].find("popup_shown (activity_name:PopupOffer_ExamplePopupOffer)"),
              std::string::npos);
    EXPECT_NE(popups[1].find("popup_accepted (activity_name:PopupOffer_ExamplePopupOffer"),
              std::string::npos);
    EXPECT_NE(popups[2].find("popup_shown (activity_name:PopupOffer_MathGateLimitOffer)"),
              std::string::npos);
    EXPECT_NE(popups[3].find("popup_accepted (activity_name:PopupOffer_MathGateLimitOffer"),
              std::string::npos);
    EXPECT_EQ(store->GetInt("Main_UpgradeLevelIndex", 0), 1);
    EXPECT_EQ(store->GetInt("MathGateLimitIndex", 0), 1);

    EXPECT_EQ(store->GetInt("TotalWatchedRewardedCount", 0), 4);
    nlohmann::json report;
    run.session.FillReport(report);
    EXPECT_EQ(report["rewardedWatched"], 4);
    EXPECT_EQ(report["offersClaimed"], 2);
    EXPECT_EQ(report["interstitialsWatched"], 0);  // the automatic interstitial is off
}

TEST(OfferSession, DecliningPaysNothingExtraAndClaimsNothing) {
    OfferRun run("decline");
    ASSERT_TRUE(run.ok);
    run.Play();
    ASSERT_TRUE(run.session.Finished());
    EXPECT_GT(run.earnings, 0.0f);
    EXPECT_TRUE(run.bonuses.empty());
    int rejected = 0;
    for (const std::string& line : run.OfferLines())
        rejected += line.find("popup_rejected") != std::string::npos;
    EXPECT_EQ(rejected, 4);  // two bonus offers and the two popup offers
    auto* store = run.world.Get<engine::KeyValueStore>();
    EXPECT_EQ(store->GetInt("TotalWatchedRewardedCount", 0), 0);
    EXPECT_EQ(store->GetInt("Main_UpgradeLevelIndex", 0), 0);
    nlohmann::json report;
    run.session.FillReport(report);
    EXPECT_EQ(report["rewardedWatched"], 0);
    EXPECT_EQ(report["offersClaimed"], 0);
}

}  // namespace
