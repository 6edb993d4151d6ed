#pragma once
// Which level the player plays, and the one live level. Progress is one persistent integer,
// the linear level index, which only grows; past the end of the list the sequence repeats from
// a configurable entry, so it never ends.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Singleton.h"
#include "game/flow/LevelData.h"
#include "game/flow/PersistentStore.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class RunnerLevel;
class YearItemController;
class YearItem;

/// Singleton component holding the ordered level list and building and destroying the live level.
class LevelManager final : public engine::Singleton<LevelManager> {
public:
    /// Persistent key of the linear level index (int, default 0).
    static constexpr const char* LinearLevelIndexKey = "LinearLevelIndex";

    /// The level sequence, in play order.
    std::vector<LevelData> levelDatas;
    /// When true, every request returns testLevel.
    bool enableTestLevel = false;
    /// The level used while testing.
    LevelData testLevel;

    /// Describes the tuning fields (the level list asset: levelDatas, enableTestLevel, testLevel).
    void VisitFields(engine::FieldVisitor& v);
    /// Loads the level list asset; false with a one-line error naming file and path on failure.
    bool LoadLevelList(const std::string& path, std::string& error);

    /// Starts the session: remembers the index the session began at.
    void Initialize();
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }

    /// The level description for a linear index: the test level when enabled, else the list
    /// entry with the repeat rule applied. nullptr (logged) when the list is empty.
    const LevelData* GetCurrentLevelData(int linearLevelIndex) const;
    /// List position for a linear index in a list of n entries whose first skipCount entries
    /// are not replayed (skipCount is clamped to 0..n-1; a negative index reads entry 0).
    /// -1 for an empty list.
    static int LevelListPosition(int linearLevelIndex, int levelCount, int skipCount);

    /// Unloads the live level, then builds the one for the index under this object.
    void CreateLevel(int linearLevelIndex);
    /// Takes the live level out of play at once and frees it at the end of the frame (raising
    /// OnBeforeRunnerLevelDestroyed first); nothing when none.
    void UnloadLevel();
    /// Part of the save-data reset; the level manager keeps nothing beyond the stored index.
    void HardRestart() {}

    /// The stored linear level index (read from the store at every call).
    int LinearLevelIndex() const;
    /// Stores the linear level index; false (logged) when the store refused it.
    bool SetLinearLevelIndex(int value);
    /// LinearLevelIndex + 1: the level number the player sees.
    int ReadableLinearLevelIndex() const { return PersistentStore::Next(LinearLevelIndex()); }
    /// 1 for the first level played in this run of the application, +1 per finished level.
    int ReadableLinearLevelIndexForSession() const {
        return LinearLevelIndex() - _sessionInitialLinearLevelIndex + 1;
    }
    /// Id of the level in play, or -1 when no level is live.
    int CurrentLevelUniqueID() const { return currentLevelData_ ? currentLevelData_->ID : -1; }

    /// The level description in play, or nullptr when no level is live.
    const LevelData* CurrentLevelData() const {
        return currentLevelData_ ? &*currentLevelData_ : nullptr;
    }
    /// The live level's component, or nullptr.
    RunnerLevel* CurrentRunnerLevelInstance() const { return currentRunnerLevelInstance_.Get(); }
    /// Root object of the live level (what its template built), or nullptr.
    engine::GameObject* CurrentLevelObject() const { return currentLevelObject_.Get(); }

    /// Raised after a level is built.
    engine::Event<RunnerLevel*> OnRunnerLevelCreated;
    /// Raised before a level is destroyed (its objects are still alive).
    engine::Event<RunnerLevel*> OnBeforeRunnerLevelDestroyed;
    /// Forwarded from the live level when a year item drops its droplets.
    engine::Event<YearItemController*, YearItem*, const std::vector<engine::Transform*>&>
        OnYearItemsDropped;

    /// Drops every subscriber of the manager's events.
    void OnDestroy() override;

private:
    bool isInitialized_ = false;
    int _sessionInitialLinearLevelIndex = 0;
    std::optional<LevelData> currentLevelData_;
    engine::Ref<RunnerLevel> currentRunnerLevelInstance_;
    engine::Ref<engine::GameObject> currentLevelObject_;
    engine::Subscription levelYearItemsDropped_;
};

}  // namespace game
