/*
 * Turns a stage into fixed text by switching on its exact value.
 */
#include "game/flow/GameplayStage.h"

namespace game {

const char* GameplayStageName(GameplayStage stage) {
    switch (stage) {
        case GameplayStage::None:
            return "None";
        case GameplayStage::Runner:
            return "Runner";
        case GameplayStage::PreEnding:
            return "PreEnding";
        case GameplayStage::Plinko:
            return "Plinko";
        case GameplayStage::PlinkoUpgradeStage:
            return "PlinkoUpgradeStage";
        case GameplayStage::MiniGame:
            return "MiniGame";
    }
    // A combined mask such as 3 (Runner with PreEnding) matches no case and ends here.
    return "Unknown";
}

}  // namespace game
