// Level maps: a small level file is built the game's way and painted; its road, its gate panels
// (left to right as the file lists them) and the grass beside stand where the plan says. Every
// shipped level renders, and bad input gets one line and a non-zero exit.

#include "app/gl/Font.h"
#include "app/tools/LevelMapCommand.h"
#include "app/tools/LevelMapPainter.h"
#include "engine/core/Log.h"
#include "game/debug/LevelMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

using game::LevelMap;

const std::string kAssets = std::string(BLASTLANE_SOURCE_DIR) + "/assets";

// The process id keeps test runs that overlap out of each other's files. Calling this twice with
// one name gives the same directory, since create_directories accepts one that exists; the fixture
// test relies on that for its level and its picture.
std::filesystem::path TempDir(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("blastlane-levelmap-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// The road runs 60 units along z and is 6 wide, so its edges are at x = -3 and 3. The gate at
// distance 30 has two panels of width 3, which together span the road, and the ending follows
// beyond 60. The enemy walks between x = -2 and 2, a path of 4.
constexpr const char* kFixture = R"({
  "roads": [
    {"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,60]]},
    {"kind": "centeredEnding", "width": 6, "finish": [0,0,10]}
  ],
  "managers": [
    {"type": "MathGateManager", "objects": [
      {"template": "MathGate", "distance": 30, "values": {"GateWidth": 3, "MathGateDatas": [
        {"GateType": "PowerMathGateType", "OperationNumber": 50},
        {"GateType": "RangeMathGateType", "Operation": "Substract", "OperationNumber": 20}]}}]},
    {"type": "EnemyManager", "objects": [
      {"template": "Enemy", "distance": 45, "values": {"_maxHealth": 3, "moveSpeed": 1,
        "start": [-2, 0, 0], "end": [2, 0, 0]}}]}
  ]
})";

TEST(LevelMap, AFixtureLevelPaintsItsRoadAndItsPanelsWhereThePlanHasThem) {
    engine::LogCapture log;
    const auto file = TempDir("fixture") / "Fixture.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before BuildLevelMap reads it.
    std::ofstream(file) << kFixture;
    LevelMap map;
    std::string error;
    ASSERT_TRUE(app::BuildLevelMap(kAssets, file.string(), map, error)) << error;

    // The size is asserted, not just expected, because the lines below index into the pieces and
    // would read past the end of a shorter list.
    ASSERT_EQ(map.pieces.size(), 2u);
    EXPECT_EQ(map.pieces[0].kind, LevelMap::PieceKind::Road);
    EXPECT_EQ(map.pieces[1].kind, LevelMap::PieceKind::Ending);
    EXPECT_NEAR(map.pieces[0].sections.front().right.x - map.pieces[0].sections.front().left.x,
                6.0f, 1e-3f);
    ASSERT_EQ(map.Count(LevelMap::MarkKind::PowerPanel), 1);
    ASSERT_EQ(map.Count(LevelMap::MarkKind::RangePanel), 1);
    ASSERT_EQ(map.Count(LevelMap::MarkKind::Enemy), 1);
    ASSERT_EQ(map.patrols.size(), 1u) << "the patrolling enemy shows where it walks";
    EXPECT_NEAR(std::abs(map.patrols[0].to.x - map.patrols[0].from.x), 4.0f, 1e-3f);
    for (const LevelMap::Mark& m : map.marks) {
        // The sign of a range panel follows its Operation, so 20 reads as -20 here. The power
        // panel names no operation and reads +50.
        if (m.kind == LevelMap::MarkKind::PowerPanel) EXPECT_EQ(m.label, "+50");
        if (m.kind == LevelMap::MarkKind::RangePanel) EXPECT_EQ(m.label, "-20");
        if (m.kind == LevelMap::MarkKind::Enemy) EXPECT_EQ(m.label, "HP 3");
    }

    app::LevelMapStyle style;
    style.fontPath = app::Font::FindDefaultFontPath();
    ASSERT_FALSE(style.fontPath.empty()) << "no font installed for the labels";
    app::LevelMapPainter painter(map, style);
    auto canvas = painter.Paint(error);
    ASSERT_TRUE(canvas) << error;
    // The painter turns a plan position, x across and distance along, into a pixel, whose fraction
    // is cut off to pick one point of the canvas.
    const auto colourAt = [&](glm::vec2 plan) {
        const glm::vec2 p = painter.PixelOf(plan);
        return canvas->At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    struct Spot {
        glm::vec2 plan;
        app::Rgba colour;
        const char* what;
    };
    // The panels are sampled at 2.85, just inside their outer edges at 3. The grass spot at x = 5
    // lies 2 units beyond the road's edge, and distance 65 is 5 units past the road's end.
    const Spot spots[] = {
        {{0.0f, 10.0f}, app::LevelMapPainter::PieceColour(LevelMap::PieceKind::Road), "road"},
        {{-2.2f, 20.0f},
         app::LevelMapPainter::PieceColour(LevelMap::PieceKind::Road),
         "road near its left edge"},
        {{5.0f, 10.0f}, app::LevelMapPainter::kBackground, "grass beside the road"},
        {{-2.85f, 30.0f},
         app::LevelMapPainter::MarkColour(LevelMap::MarkKind::PowerPanel),
         "left panel"},
        {{2.85f, 30.0f},
         app::LevelMapPainter::MarkColour(LevelMap::MarkKind::RangePanel),
         "right panel"},
        {{0.0f, 65.0f},
         app::LevelMapPainter::PieceColour(LevelMap::PieceKind::Ending),
         "ending area"},
    };
    for (const Spot& s : spots) {
        const app::Rgba got = colourAt(s.plan);
        EXPECT_EQ(got, s.colour) << s.what << ": got " << int(got.r) << "," << int(got.g) << ","
                                 << int(got.b);
    }
    // Forward is up: the gate is drawn above the start.
    EXPECT_LT(painter.PixelOf({0.0f, 30.0f}).y, painter.PixelOf({0.0f, 0.0f}).y);
    const auto png = TempDir("fixture") / "map.png";
    ASSERT_TRUE(canvas->WritePng(png.string(), error)) << error;
    // The lower bound only rules out an empty or stub file; an exact size would change with the
    // installed font.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

// Levels are found by listing the directory, so a new .json file is covered without a change here.
// A failed ASSERT ends the whole test, so later levels are then not tried; the scoped trace names
// the level that failed.
TEST(LevelMap, EveryShippedLevelRenders) {
    engine::LogCapture log;
    app::LevelMapStyle style;
    style.fontPath = app::Font::FindDefaultFontPath();
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets + "/levels")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++levels;
        LevelMap map;
        std::string error;
        ASSERT_TRUE(app::BuildLevelMap(kAssets, entry.path().string(), map, error)) << error;
        ASSERT_FALSE(map.pieces.empty());
        EXPECT_GT(map.length, 50.0f);
        EXPECT_GT(map.marks.size(), 3u) << "a shipped level has something on its road";
        app::LevelMapPainter painter(map, style);
        auto canvas = painter.Paint(error);
        ASSERT_TRUE(canvas) << error;
        // The start of the road is drawn as road.
        const glm::vec2 start = painter.PixelOf(map.pieces[0].sections[1].centre);
        // A point on the road's first section would lie on the border with the background, where
        // rounding decides the colour, so the second section is sampled.
        EXPECT_EQ(canvas->At(int(start.x), int(start.y)),
                  app::LevelMapPainter::PieceColour(map.pieces[0].kind));
    }
    // Without this floor an empty levels directory would pass, since the loop body would never
    // run.
    EXPECT_GE(levels, 14);
}

// Runs the built program through the shell, because its exit status and its text on stderr are
// what is checked. Status 1 goes with a level file that can't be used, and 2 with incomplete
// arguments.
TEST(LevelMap, BadInputGetsOneLineAndANonZeroExit) {
    const auto dir = TempDir("bad");
    std::ofstream(dir / "Broken.json")
        << R"({"roads": [{"kind": "spline", "width": 0, "points": [[0,0,0],[0,0,5]]}]})";
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--map " + (dir / "Missing.json").string() + " --out " + (dir / "m.png").string(), 1,
         "Missing.json: no such level file"},
        {"--map " + (dir / "Broken.json").string() + " --out " + (dir / "m.png").string(), 1,
         "Broken.json: $.roads[0].width"},
        {"--map " + (dir / "Broken.json").string(), 2, "needs --out"},
        {"--out " + (dir / "m.png").string(), 2, "give the level too"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto errFile = dir / "err.txt";
        // Stdout is thrown away and stderr goes to a file. The redirection truncates that file on
        // each run, so a case sees just its own message.
        const std::string command = std::string(BLASTLANE_BINARY) + " --assets " + kAssets + " " +
                                    c.arguments + " >/dev/null 2>" + errFile.string();
        const int status = std::system(command.c_str());
        // WEXITSTATUS is defined only after a normal exit, so this has to hold first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        std::ifstream in(errFile);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    // A refused run must not leave a picture behind, though three of the cases named this path.
    EXPECT_FALSE(std::filesystem::exists(dir / "m.png"));
}

}  // namespace
