/*
 * Keeps the deepest pre-ending depth in the persistent store and turns it into a sign on the road.
 * No copy is held here, so each query reads the store, and a missing key reads as -1. Sign
 * creation depends on a recorded depth and on a level whose road manager has a pre-ending road.
 */
#include "game/elements/HighScoreTracker.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/KeyValueStore.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PersistentStore.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelUtilities.h"

namespace game {

int HighScoreTracker::PreEndingHighscoreDepthIndex() const {
    return PersistentStore::GetInt(PreEndingHighscoreDepthIndexKey, -1);
}

bool HighScoreTracker::HasRecordedAnyHighScore() const {
    return PersistentStore::HasKey(PreEndingHighscoreDepthIndexKey);
}

void HighScoreTracker::Initialize() {
    isInitialized_ = true;
}

bool HighScoreTracker::TryUpdateHighScore(int depthIndex) {
    // Only a strictly deeper index is written: with 4 stored, 4 is refused and 5 is saved. With
    // nothing stored the comparison is against -1, so depth 0 already counts as a first record.
    if (depthIndex <= PreEndingHighscoreDepthIndex()) return false;
    return PersistentStore::SetInt(PreEndingHighscoreDepthIndexKey, depthIndex);
}

void HighScoreTracker::ClearHighScore() {
    engine::KeyValueStore* store = PersistentStore::Current();
    if (!store) {
        engine::Log::Error(
            "HighScoreTracker: no key-value store; the high score cannot be cleared");
        return;
    }
    if (!store->DeleteKey(PreEndingHighscoreDepthIndexKey))
        engine::Log::Error("HighScoreTracker: the store refused to delete '{}'",
                           PreEndingHighscoreDepthIndexKey);
}

engine::GameObject* HighScoreTracker::TryCreateHighScoreSignPrefab() {
    LevelManager* levels = LevelManager::InstanceIfExists();
    return TryCreateHighScoreSignPrefab(levels ? levels->CurrentRunnerLevelInstance() : nullptr);
}

engine::GameObject* HighScoreTracker::TryCreateHighScoreSignPrefab(RunnerLevel* level) {
    // Every requirement is checked before the prefab is created, so a level without a pre-ending
    // road gets no stray sign.
    if (!HasRecordedAnyHighScore() || !level) return nullptr;
    RoadManager* roads = level->roadManager.Get();
    PreEndingSplineRoad* preEnding = roads ? roads->PreEndingRoad() : nullptr;
    if (!preEnding) return nullptr;
    engine::GameObject* sign =
        RunnerLevelUtilities::CreatePrefab(highScoreSignPrefab, level->transform());
    if (!sign) return nullptr;
    // The quaternion is the identity (w comes first), so the sign does not turn with the road.
    sign->transform()->SetPositionAndRotation(
        preEnding->GetPositionForDepth(PreEndingHighscoreDepthIndex()),
        glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    sign->transform()->SetLocalScale(glm::vec3(1.0f));
    return sign;
}

}  // namespace game
