/*
 * Builds the results text from the level's pre-ending road, the player's distance along it and the
 * stored best depth. Refresh follows a chain of objects that may each be absent; a gap leaves the
 * text empty, and empty text hides the line.
 */
#include "game/ui/FinishResultsLine.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/elements/HighScoreTracker.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/player/MainPlayerController.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"

#include <algorithm>

namespace game {

std::string FinishResultsLine::TextFor(int depth, int rows, int best) {
    if (rows <= 0) return {};
    // Keeps the depth within the rows: with 12 rows, 15 becomes 12 and reads "ALL 12 ROWS
    // CLEARED!", while -1 reads "DEPTH 0 OF 12".
    depth = std::clamp(depth, 0, rows);
    std::string line = depth >= rows ? "ALL " + std::to_string(rows) + " ROWS CLEARED!"
                                     : "DEPTH " + std::to_string(depth) + " OF " +
                                           std::to_string(rows);
    // Takes the larger value so the best never shows below the depth just reached: a stored 4 with
    // depth 7 gives "BEST 7". A negative best leaves this part out.
    if (best >= 0) line += "   BEST " + std::to_string(std::max(best, depth));
    return line;
}

void FinishResultsLine::Refresh() {
    const LevelManager* levels = LevelManager::InstanceIfExists();
    const RunnerLevel* level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
    const RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    const PreEndingSplineRoad* preEnding = roads ? roads->PreEndingRoad() : nullptr;
    const GameManager* manager = GameManager::InstanceIfExists();
    const GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    const MainPlayerController* player = gameplay ? gameplay->MainPlayerController() : nullptr;
    const RunnerFollowerBase* follower = player ? player->runnerFollower.Get() : nullptr;
    int depth = 0;
    std::string line;
    if (preEnding && follower &&
        preEnding->TryGetDepthIndexForRoadDistance(follower->ActiveRoadDistance(), depth)) {
        // The gameplay pointer needs no check here, because a follower can only have been found
        // through it.
        const HighScoreTracker* tracker = gameplay->highScoreTracker.Get();
        const int best = tracker ? tracker->PreEndingHighscoreDepthIndex() : -1;
        line = TextFor(depth, preEnding->DepthCount(), best);
    }
    if (engine::Text* t = text.Get()) t->SetText(line);
    gameObject()->SetActive(!line.empty());
}

}  // namespace game
