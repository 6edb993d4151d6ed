#pragma once
// `blastlane --map LEVEL.json --out MAP.png`: builds the level file the way the game does (its
// loader and checks, the shipped templates and tuning), reads the plan off the built level and
// paints it top-down into a PNG for level designers.

#include <string>

namespace game {
class LevelMap;
}

namespace app {

struct AppOptions;

/// Builds a level file in a headless world on the asset folder and reads its plan. The
/// pre-ending gets the rows a player meets it with: as many finished levels as the level's place
/// in the level list (0 when unlisted). False with one line naming the file and the problem.
bool BuildLevelMap(const std::string& assetsDir, const std::string& levelFile, game::LevelMap& out,
                   std::string& error);

/// Runs the command: writes the PNG and prints one summary line; on bad input prints one error
/// line to stderr and returns 1 (2 when --out is missing).
int RunLevelMap(const AppOptions& options);

}  // namespace app
