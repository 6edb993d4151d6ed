/*
 * Tracks progress towards the next year level from two sources: a stored upgrades value and a
 * value earned in play. When their sum reaches the level's threshold, play gives a temporary level
 * held in memory, while upgrades give a permanent one written to PersistentStore. Initialize must
 * run first, as no threshold counts as reached before it. A level's first Runner stage drops the
 * temporary levels and reloads the stored value.
 */
#include "game/elements/YearManager.h"

#include "engine/core/Log.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PersistentStore.h"

#include <algorithm>
#include <cmath>

namespace game {

bool YearManager::ValidateThresholds(const std::vector<float>& thresholds, std::string& error,
                                     int maxLevel) {
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        if (!(thresholds[i] > 0.0f) || !std::isfinite(thresholds[i])) {
            error = "entry " + std::to_string(i) + " is " + std::to_string(thresholds[i]) +
                    "; every year threshold must be above 0";
            return false;
        }
    }
    // A falling table continues downwards past its end and would reach 0 at some level.
    for (int level = static_cast<int>(thresholds.size()); level <= maxLevel; ++level) {
        // An empty table has nothing to continue; ReachedThreshold then refuses every level.
        if (thresholds.empty()) break;
        const float t = GameConfigs::GetContinousData(thresholds, level);
        if (!(t > 0.0f)) {
            error = "the table falls to " + std::to_string(t) + " at year level " +
                    std::to_string(level) + "; every year threshold must be above 0";
            return false;
        }
    }
    return true;
}

void YearManager::Initialize(GameplayController* gameplayController,
                             const std::vector<float>& thresholds) {
    // Initialising again replaces the old handlers instead of doubling them.
    subscriptions_.Clear();
    thresholds_ = thresholds;
    std::string error;
    // A bad table is only logged; ReachedThreshold holds back the levels whose threshold is not
    // above 0.
    if (!ValidateThresholds(thresholds_, error))
        engine::Log::Warning("YearManager: YearUpgradesArray: {}; such a level never levels up",
                             error);
    upgradesYearValue_ = UpgradesYearValue();
    if (gameplayController) {
        // Taken before subscribing, so the first stage change is compared with the stage in force
        // now.
        lastStage_ = gameplayController->CurrentStage();
        subscriptions_.Add(gameplayController->OnGameplayStageChanged.Subscribe(
            [this](GameplayStage s) { GameplayController_OnGameplayStageChanged(s); }));
        subscriptions_.Add(gameplayController->OnGameplayFinished.Subscribe(
            [this](bool success) { GameplayController_OnGameplayFinished(success); }));
    }
    isInitialized_ = true;
}

int YearManager::PermanentYearLevel() const {
    return PersistentStore::GetInt(CurrentYearLevelKey, 0);
}

float YearManager::UpgradesYearValue() const {
    return PersistentStore::GetFloat(UpgradesYearValueKey, 0.0f);
}

float YearManager::ThresholdForLevel(int level) const {
    if (thresholds_.empty()) return 0.0f;
    return GameConfigs::GetContinousData(thresholds_, level);
}

bool YearManager::ReachedThreshold(int level) const {
    if (!isInitialized_ || thresholds_.empty()) return false;
    const float threshold = ThresholdForLevel(level);
    // A threshold at or below 0 would level up on every update: such a level stays put.
    if (!(threshold > 0.0f)) return false;
    // Both sources count together: 4 from upgrades and 6 from play reach a threshold of 10.
    return threshold <= upgradesYearValue_ + inGameYearValue_;
}

void YearManager::UpdateInGameYearValue(float value) {
    const float old = inGameYearValue_;
    inGameYearValue_ += value;
    // Raised before the threshold check, so listeners see the full sum first. The reset to 0 below
    // raises no value event of its own; the level event follows instead.
    OnInGameYearValueUpdated(old, inGameYearValue_);
    // One call gives at most one level, and the excess is not kept: 4 plus 9 against a threshold
    // of 10 gains a level and drops the 3 left over.
    if (!ReachedThreshold(PermanentYearLevel() + tempYearLevel_)) return;
    // A temporary level-up spends the level's progress, but the stored value stays for the
    // next level.
    upgradesYearValue_ = 0.0f;
    inGameYearValue_ = 0.0f;
    ++tempYearLevel_;
    AnnounceYearLevel(PermanentYearLevel() + tempYearLevel_, true);
}

void YearManager::UpdateUpgradesYearValue(float value) {
    // Starts from the store, not from upgradesYearValue_, which a temporary level-up may have set
    // to 0. With 4 stored, adding 2 gives 6 in both places.
    const float stored = UpgradesYearValue() + value;
    PersistentStore::SetFloat(UpgradesYearValueKey, stored);
    upgradesYearValue_ = stored;
    OnUpgradesYearUpdated(stored - value, stored);
    // Temporary levels are left out here, unlike in UpdateInGameYearValue, because the level
    // gained is permanent.
    if (!ReachedThreshold(PermanentYearLevel())) return;
    upgradesYearValue_ = 0.0f;
    inGameYearValue_ = 0.0f;
    // A permanent level-up also spends the stored value, so the next level start does not load it
    // again.
    PersistentStore::SetFloat(UpgradesYearValueKey, 0.0f);
    PersistentStore::SetInt(CurrentYearLevelKey, PermanentYearLevel() + 1);
    // Reads the level back from the store, so it announces the raised one.
    AnnounceYearLevel(PermanentYearLevel(), true);
}

void YearManager::AnnounceYearLevel(int level, bool giveFeedback) {
    // Keeps the highest level announced so far; a reset that announces a lower one does not reduce
    // it.
    highestYearLevel_ = std::max(highestYearLevel_, level);
    OnYearLevelUpdated(level, giveFeedback);
}

void YearManager::HandleYearItemsDropped(YearItemController* controller, YearItem* item,
                                         const std::vector<engine::Transform*>& droplets) {
    OnYearItemsDropped(controller, item, droplets);
}

void YearManager::ClearUpgradesYear(bool isTemporary) {
    upgradesYearValue_ = 0.0f;
    // A temporary clear leaves the store alone, so ResetForLevelStart brings the value back.
    if (!isTemporary) PersistentStore::SetFloat(UpgradesYearValueKey, 0.0f);
}

void YearManager::ResetForLevelStart() {
    inGameYearValue_ = 0.0f;
    tempYearLevel_ = 0;
    // Restores progress that temporary level-ups spent in memory only.
    upgradesYearValue_ = UpgradesYearValue();
    AnnounceYearLevel(PermanentYearLevel(), false);
}

void YearManager::GameplayController_OnGameplayStageChanged(GameplayStage stage) {
    const GameplayStage previous = lastStage_;
    lastStage_ = stage;
    // Runner also follows a mini-game within one level; only a level's first Runner stage
    // (coming from None) starts the level's year afresh.
    if (stage == GameplayStage::Runner && previous == GameplayStage::None) ResetForLevelStart();
}

void YearManager::GameplayController_OnGameplayFinished(bool) {
    // Only the value earned in play goes; temporary levels last until the next level start.
    inGameYearValue_ = 0.0f;
}

void YearManager::OnDestroy() {
    subscriptions_.Clear();
    OnInGameYearValueUpdated.Clear();
    OnUpgradesYearUpdated.Clear();
    OnYearLevelUpdated.Clear();
    OnYearItemsDropped.Clear();
}

}  // namespace game
