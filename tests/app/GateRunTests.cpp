// Gates in the shipped game: the autoplayer runs the first level headless on the shipped assets,
// once taking the panels that help and once the ones that do not; the report shows the gates
// it walked through, the gun it reached the pre-ending with, and how deep it got there.

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

nlohmann::json PlayFirstLevel(const std::string& gates) {
    const auto dir = std::filesystem::temp_directory_path() / ("blastlane-gates-" + gates);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::LogCapture log;
    engine::World world{engine::WorldDef{1.0 / 60.0}};
    app::AppOptions options;
    options.assetsDir = std::string(BLASTLANE_SOURCE_DIR) + "/assets";
    options.savePath = (dir / "save.db").string();
    options.autoplay = true;
    options.autoplayGates = gates;
    options.levels = 1;
    app::GameSession session;
    std::string error;
    EXPECT_TRUE(session.Setup(world, options, error)) << error;
    for (int frames = 0; !session.Finished() && frames < 60 * 120; ++frames) world.Step();
    EXPECT_TRUE(session.Finished()) << gates << ": no level finished in two minutes of game time";
    nlohmann::json report;
    session.FillReport(report);
    return report;
}

TEST(GateRun, TakingTheGoodPanelsArmsTheGunAndBreaksDeeperRowsThanTakingTheBadOnes) {
    const nlohmann::json best = PlayFirstLevel("best");
    const nlohmann::json worst = PlayFirstLevel("worst");
    for (const nlohmann::json* r : {&best, &worst}) {
        EXPECT_EQ((*r)["gatesPassed"], 3) << r->dump();  // every gate of the first level
        ASSERT_TRUE(r->contains("preEndingGunPercent")) << r->dump();
    }
    EXPECT_GT(best["preEndingGunPercent"]["rate"].get<float>(),
              worst["preEndingGunPercent"]["rate"].get<float>() + 100.0f);
    EXPECT_GT(best["depth"].get<int>(), worst["depth"].get<int>());
}

}  // namespace
