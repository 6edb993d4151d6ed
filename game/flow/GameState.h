#pragma once
// The top-level state of the game, as the screens and the camera follow it.

#include <cstdint>

namespace game {

/// Top-level game state; GameManager holds exactly one.
enum class GameState : std::int32_t {
    None = 0,           ///< before start-up
    Loading = 1,        ///< the loading screen is shown
    Menu = 2,           ///< a level is prepared and waits for the first tap
    Gameplay = 3,       ///< the runner is running
    Plinko = 4,         ///< the Plinko stage runs
    PlinkoUpgrade = 5,  ///< the Plinko upgrade stage (buy multipliers, continue)
    FinishSuccess = 6,  ///< the finish panel is shown (after arrival and after death alike)
    FinishFail = 7,     ///< a fail panel; the game flow itself never enters it
};

/// Name of a state as reports and log lines print it ("Gameplay"); "Unknown" outside the range.
const char* GameStateName(GameState state);

}  // namespace game
