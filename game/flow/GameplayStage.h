#pragma once
// The stage of one level's play. The values are distinct powers of two so that callers can
// build masks of stages; the gameplay controller holds exactly one at a time.

#include <cstdint>

namespace game {

/// Stage of the level in play.
enum class GameplayStage : std::int32_t {
    None = 0,                ///< before the first level and after unloading
    Runner = 1,              ///< an ordinary road (also right after a level is prepared)
    PreEnding = 2,           ///< the pre-ending road with its breakable rows
    Plinko = 4,              ///< the Plinko road, or forced by the Plinko stage
    PlinkoUpgradeStage = 8,  ///< forced by the Plinko stage when its run ends
    MiniGame = 16,           ///< a road that carries a mini-game
};

/// Name of a stage as reports and log lines print it ("Runner"); "Unknown" for other values.
const char* GameplayStageName(GameplayStage stage);

}  // namespace game
