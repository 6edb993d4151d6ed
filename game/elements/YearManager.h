#pragma once
// The gun's year progression: permanent progress from the Year upgrade (stored), temporary
// progress from the droplets of broken year items (this level only), and the level-ups they
// give. The gameplay controller turns a level change into gun data and the hand visual.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/flow/GameplayStage.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class GameplayController;
class YearItemController;
class YearItem;

/// Scene component, one per game, owned by the gameplay controller.
class YearManager : public engine::Component {
public:
    /// Persistent key of the permanent year progress (float, default 0).
    static constexpr const char* UpgradesYearValueKey = "UpgradesYearValue";
    /// Persistent key of the permanent year level (int, default 0).
    static constexpr const char* CurrentYearLevelKey = "CurrentYearLevel";

    /// Checks a thresholds table: every entry, and the continued entries past its end that a
    /// falling table would reach within maxLevel, must be above 0. False with a reason.
    static bool ValidateThresholds(const std::vector<float>& thresholds, std::string& error,
                                   int maxLevel = 64);

    /// Remembers the thresholds, follows the controller's stage and finish events, loads the
    /// working copy of the permanent progress, and marks the manager initialised.
    void Initialize(GameplayController* gameplayController, const std::vector<float>& thresholds);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }

    /// The stored permanent year level.
    int PermanentYearLevel() const;
    /// The stored permanent progress.
    float UpgradesYearValue() const;
    /// Temporary progress of the current level.
    float InGameYearValue() const { return inGameYearValue_; }
    /// Temporary year levels gained in the current level.
    int TempYearLevel() const { return tempYearLevel_; }
    /// The highest year level announced since the game started.
    int HighestYearLevel() const { return highestYearLevel_; }
    /// PermanentYearLevel + TempYearLevel.
    int CurrentYearLevel() const { return PermanentYearLevel() + tempYearLevel_; }
    /// Progress needed at a level: the thresholds at that index, continued past the end (0 with
    /// no table).
    float ThresholdForLevel(int level) const;

    /// Adds temporary progress; one temporary level-up at most (the surplus is dropped).
    void UpdateInGameYearValue(float value);
    /// Adds stored permanent progress (the Year upgrade's effect); one stored level-up at most.
    void UpdateUpgradesYearValue(float value);
    /// Re-raises OnYearItemsDropped.
    void HandleYearItemsDropped(YearItemController* controller, YearItem* item,
                                const std::vector<engine::Transform*>& droplets);
    /// Threshold of the effective level.
    float GetCurrentYearValueToUpgrade() const { return ThresholdForLevel(CurrentYearLevel()); }
    /// Working permanent progress + temporary progress.
    float GetTotalYearValue() const { return upgradesYearValue_ + inGameYearValue_; }
    /// The working permanent progress.
    float GetPermanentYearValue() const { return upgradesYearValue_; }
    /// Temporary progress to 0.
    void ClearInGameYear() { inGameYearValue_ = 0.0f; }
    /// Working permanent progress to 0, and the stored one too unless temporary.
    void ClearUpgradesYear(bool isTemporary);
    /// Start of a level: temporary level and progress back to 0, the working copy reloaded from
    /// the store, OnYearLevelUpdated(PermanentYearLevel, false).
    void ResetForLevelStart();

    /// Handler of the controller's OnGameplayStageChanged: a level start (None to Runner) resets
    /// the temporary values; Runner entered again within a level keeps them.
    void GameplayController_OnGameplayStageChanged(GameplayStage stage);
    /// Handler of the controller's OnGameplayFinished: temporary progress to 0.
    void GameplayController_OnGameplayFinished(bool success);

    /// Raised with (old, new) temporary progress.
    engine::Event<float, float> OnInGameYearValueUpdated;
    /// Raised with (old, new) permanent progress.
    engine::Event<float, float> OnUpgradesYearUpdated;
    /// Raised with (year level, give feedback) when the level changes or is re-announced.
    engine::Event<int, bool> OnYearLevelUpdated;
    /// Raised when a year item dropped its droplets.
    engine::Event<YearItemController*, YearItem*, const std::vector<engine::Transform*>&>
        OnYearItemsDropped;

    void OnDestroy() override;

private:
    bool ReachedThreshold(int level) const;
    void AnnounceYearLevel(int level, bool giveFeedback);

    std::vector<float> thresholds_;
    float upgradesYearValue_ = 0.0f;
    float inGameYearValue_ = 0.0f;
    int tempYearLevel_ = 0;
    int highestYearLevel_ = 0;
    GameplayStage lastStage_ = GameplayStage::None;
    bool isInitialized_ = false;
    engine::SubscriptionBag subscriptions_;
};

}  // namespace game
