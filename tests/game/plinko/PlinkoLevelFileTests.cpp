// Level files with a Plinko board: where the board may stand, checked when the level loads.

#include "engine/scene/TemplateRegistry.h"
#include "game/content/GameContent.h"
#include "game/content/LevelBuilder.h"
#include "game/content/LevelFile.h"
#include "game/flow/GameConfigs.h"

#include <gtest/gtest.h>

#include <string>

namespace plinko_test {
namespace {

// One row of the table below: a roads array as raw JSON and the outcome that validation must give
// for it.
struct BoardCase {
    const char* name;
    const char* roads;  // the "roads" array
    const char* error;  // part of the expected message; empty: valid
};

// Road pieces are chained, each starting where the one before it ends. In the second case the
// linear road ends at x = 3, so a board whose own points start at 0 still stands off the centre
// line.
TEST(PlinkoLevelFile, TheBoardStandsAtXZeroFacingPlusZWhereTheChainEnds) {
    game::GameConfigs configs;
    configs.Initialize();
    engine::TemplateRegistry templates;
    // Makes PlinkoBoard a known template name, so that NoBoard is the only one refused as unknown.
    game::GameContent::RegisterTemplates(templates);
    const BoardCase cases[] = {
        {"valid after a curve that returns to the centre line",
         R"([{"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,10],[6,0,25],[6,0,35],[0,0,50],[0,0,60]]},
             {"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,8]], "plinkoController": "PlinkoBoard"}])",
         ""},
        {"off the centre line",
         R"([{"kind": "spline", "width": 6, "interpolation": "linear", "points": [[0,0,0],[3,0,20]]},
             {"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,8]], "plinkoController": "PlinkoBoard"}])",
         "must stand at x = 0"},
        {"turned away from the camera",
         R"([{"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0.0001,-8]], "plinkoController": "PlinkoBoard"}])",
         "must run along +z"},
        {"the chain goes on past the board",
         R"([{"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,8]], "plinkoController": "PlinkoBoard"},
             {"kind": "spline", "width": 6, "points": [[0,0,0],[0,0,10]]}])",
         "must be the last road piece"},
        {"the board's road runs on beyond it",
         R"([{"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,8],[0,0,16]], "plinkoController": "PlinkoBoard"}])",
         "exactly two control points"},
        {"two boards",
         R"([{"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,8]], "plinkoController": "PlinkoBoard"},
             {"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,8]], "plinkoController": "PlinkoBoard"}])",
         "second one"},
        {"an unknown board template",
         R"([{"kind": "plinko", "width": 6, "points": [[0,0,0],[0,0,8]], "plinkoController": "NoBoard"}])",
         "unknown template \"NoBoard\""},
    };
    for (const BoardCase& c : cases) {
        // Adds the case name to a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.name);
        game::LevelDescription level;
        std::string error;
        // Misplaced boards must still parse; the rules on placement are checked by Validate, which
        // needs the parsed level.
        ASSERT_TRUE(game::LevelFile::Parse(std::string(R"({"roads": )") + c.roads + "}", "board.json",
                                           level, error))
            << error;
        const bool valid = game::LevelBuilder::Validate(level, templates, error);
        if (c.error[0] == '\0') {
            EXPECT_TRUE(valid) << error;
        } else {
            EXPECT_FALSE(valid);
            // Matches only a part of the message, so its remaining wording can change without
            // breaking the test.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // With a start position of 0, rfind can match only at the very beginning. The message
            // must therefore open with the file name given to Parse and the path of a road piece;
            // the index is left open because it differs between cases.
            EXPECT_EQ(error.rfind("board.json: $.roads[", 0), 0u) << error;
        }
    }
    // The configs object is local to this test, so the shared instance is cleared before it goes
    // out of scope.
    game::GameConfigs::SetInstance(nullptr);
}

}  // namespace
}  // namespace plinko_test
