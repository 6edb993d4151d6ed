// The program's analytics log on the shipped assets: an autoplayed run leaves a log whose
// summary shows the levels played and the money moved, and `--analytics none` leaves none.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path FreshFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("blastlane-analytics-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of one titled table of the summary, up to the blank line after it.
std::vector<std::string> Section(const std::string& text, const std::string& title) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line == title;
            continue;
        }
        if (line.empty()) break;
        out.push_back(line);
    }
    return out;
}

std::string Program(const fs::path& dir, const std::string& extra) {
    return std::string(BLASTLANE_BINARY) + " --headless --assets " + BLASTLANE_SOURCE_DIR +
           "/assets --save " + (dir / "save.db").string() + " " + extra + " >" +
           (dir / "run.log").string() + " 2>&1";
}

}  // namespace

TEST(AnalyticsProgram, ThreeAutoplayedLevelsLeaveALogWhoseSummaryShowsLevelsAndMoney) {
    const fs::path dir = FreshFolder("three-levels");
    ASSERT_EQ(std::system(Program(dir, "--autoplay --levels 3").c_str()), 0)
        << Read(dir / "run.log");
    const fs::path log = dir / "save.analytics.db";
    ASSERT_TRUE(fs::exists(log));

    const std::string summary = std::string(BLASTLANE_SOURCE_DIR) + "/scripts/analytics-summary " +
                                log.string() + " --plot " + (dir / "funnel.png").string() + " >" +
                                (dir / "summary.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(summary.c_str()), 0) << Read(dir / "summary.txt");
    const std::string text = Read(dir / "summary.txt");

    // level, id, started, completed, failed, unfinished
    const std::regex row(R"(^\s+(\d+)\s+(\S+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)$)");
    const auto levels = Section(text, "Levels");
    ASSERT_EQ(levels.size(), 4u) << text;  // the header and three levels
    for (int level = 1; level <= 3; ++level) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(levels[level], m, row)) << levels[level];
        EXPECT_EQ(std::stoi(m[1]), level);
        EXPECT_FALSE(m[2].str().empty());
        EXPECT_EQ(std::stoi(m[3]), 1) << levels[level];
        EXPECT_EQ(std::stoi(m[4]) + std::stoi(m[5]), 1) << levels[level];
    }
    const auto money = Section(text, "Money by source");
    ASSERT_GE(money.size(), 2u) << text;
    // Money the blocks paid, and what the menus' upgrades cost.
    EXPECT_NE(text.find("  breakable_reward "), std::string::npos) << text;
    EXPECT_NE(text.find("UpgradeItem "), std::string::npos) << text;
    // The finish panel's bonus offer, shown and taken through a rewarded ad every level.
    const auto popups = Section(text, "Popups");
    const auto rewarded = Section(text, "Rewarded ads");
    ASSERT_GE(popups.size(), 2u) << text;
    ASSERT_GE(rewarded.size(), 2u) << text;
    EXPECT_NE(text.find("  LevelCompleteBonusMoneyOffer "), std::string::npos) << text;
    EXPECT_EQ(Read(dir / "funnel.png").substr(1, 3), "PNG");
}

TEST(AnalyticsProgram, AnalyticsNoneWritesNoLog) {
    const fs::path dir = FreshFolder("none");
    ASSERT_EQ(std::system(Program(dir, "--frames 240 --analytics none").c_str()), 0)
        << Read(dir / "run.log");
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() != ".json")
            EXPECT_EQ(e.path().filename().string().find("analytics"), std::string::npos)
                << e.path();
}
