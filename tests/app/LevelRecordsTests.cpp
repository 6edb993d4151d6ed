// The report's per-level records and the autoplayer's skill profiles, on the shipped assets:
// the records add up to the wallet, and a profile plays the same way for a seed.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

// Runs the shipped levels unattended with a given skill profile and seed, then checks the JSON
// report the session fills in. Play builds a world and session of its own for each call, steps the
// world until the session reports it is finished, and hands back the report. One test balances the
// per-level records against the wallet and the upgrades bought. The other compares whole reports
// between runs, which works because each run gets its own save folder, named by the tag.
nlohmann::json Play(const std::string& profile, unsigned long long seed, int levels,
                    const std::string& tag) {
    const auto dir = std::filesystem::temp_directory_path() / ("blastlane-records-" + tag);
    // Clears the folder before use, so a save left by an earlier test run cannot change the
    // starting wallet or level.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::LogCapture log;
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    app::AppOptions options;
    options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
    options.savePath = (dir / "save.db").string();
    options.analyticsPath = "none";
    options.autoplay = true;
    options.autoplayProfile = profile;
    options.seed = seed;
    options.levels = levels;
    app::GameSession session;
    std::string error;
    EXPECT_TRUE(session.Setup(world, options, error)) << error;
    // The cap is 150 seconds of game time per level: two levels allow 60 * 150 * 2 = 18000 steps.
    // A session that never finishes ends the loop here and fails the check below instead of
    // hanging.
    for (int frames = 0; !session.Finished() && frames < 60 * 150 * levels; ++frames) world.Step();
    EXPECT_TRUE(session.Finished()) << profile << ": the levels did not finish";
    nlohmann::json report;
    session.FillReport(report);
    return report;
}

TEST(LevelRecords, EachLevelsMoneyAddsUpToTheWalletAndTheUpgradesBought) {
    const nlohmann::json report = Play("careful", 3, 2, "careful");
    const nlohmann::json& records = report["levelRecords"];
    // Fatal on purpose: the code below indexes the records and calls back(), which needs at least
    // one.
    ASSERT_EQ(records.size(), 2u) << report.dump();
    int deaths = 0, bought = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const nlohmann::json& r = records[i];
        SCOPED_TRACE(r.dump());
        EXPECT_EQ(r["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(r["levelName"], i == 0 ? "Level01" : "Level02");
        // Wallet change must equal income minus spending. Starting at 100, earning 50 and spending
        // 30 has to end near 120; half a unit is allowed for float rounding.
        EXPECT_NEAR(r["walletEnd"].get<float>() - r["walletStart"].get<float>(),
                    r["earnedTotal"].get<float>() - r["spentTotal"].get<float>(), 0.5f);
        if (i > 0) EXPECT_EQ(r["walletStart"], records[i - 1]["walletEnd"]);
        EXPECT_GT(r["earned"].value("breakable_reward", 0.0f), 0.0f);
        EXPECT_GT(r["rows"].get<int>(), 0);
        EXPECT_LE(r["depth"].get<int>(), r["rows"].get<int>());
        EXPECT_GT(r["playSeconds"].get<double>(), 10.0);
        EXPECT_FALSE(r["preEndingGunPercent"].is_null());
        deaths += r["result"] == "died" ? 1 : 0;
        bought += r["upgradesBought"].get<int>();
    }
    EXPECT_EQ(deaths, report["deaths"].get<int>());
    // Every level bought shows in the last record's upgrade levels (all start at 1).
    int levelsAboveOne = 0;
    // A level of n means n - 1 purchases, so upgrades at 3, 1 and 2 add 2 + 0 + 1 = 3 to the sum.
    for (const auto& [name, level] : records.back()["upgrades"].items())
        levelsAboveOne += level.get<int>() - 1;
    EXPECT_EQ(bought, levelsAboveOne);
    EXPECT_GT(bought, 0) << "a careful player buys what it can pay";
}

TEST(SkillProfiles, ASeedReplaysTheSameLevelAndACarefulPlayerGetsDeeperThanACarelessOne) {
    const nlohmann::json first = Play("average", 3, 1, "average-a");
    const nlohmann::json again = Play("average", 3, 1, "average-b");
    // Compares the complete records, so a difference in a single field breaks the replay promise.
    EXPECT_EQ(first["levelRecords"], again["levelRecords"]);
    EXPECT_EQ(first["wallet"], again["wallet"]);

    const nlohmann::json careful = Play("careful", 3, 1, "careful-1");
    const nlohmann::json careless = Play("careless", 3, 1, "careless-1");
    // Needs a clear margin, not just a lead: if the careless run reaches depth 5, the careful one
    // must reach at least 9.
    EXPECT_GT(careful["depth"].get<int>(), careless["depth"].get<int>() + 3)
        << careful.dump() << "\n" << careless.dump();
}

}  // namespace
