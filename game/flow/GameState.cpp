/*
 * Maps each game state to a string literal, so the returned pointer stays valid for the whole run
 * and nobody frees it.
 */
#include "game/flow/GameState.h"

namespace game {

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::None:
            return "None";
        case GameState::Loading:
            return "Loading";
        case GameState::Menu:
            return "Menu";
        case GameState::Gameplay:
            return "Gameplay";
        case GameState::Plinko:
            return "Plinko";
        case GameState::PlinkoUpgrade:
            return "PlinkoUpgrade";
        case GameState::FinishSuccess:
            return "FinishSuccess";
        case GameState::FinishFail:
            return "FinishFail";
    }
    // A number cast to the enum, such as 8, matches no case and ends here.
    return "Unknown";
}

}  // namespace game
