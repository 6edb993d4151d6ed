#pragma once
// Base of the level's managers, one per kind of track content (roads, gates, year items,
// enemies, obstacles, mini-game items). Each sits on a direct child of the level object and
// holds its content objects as its own children.

#include "engine/scene/Component.h"

namespace game {

class RunnerLevel;

/// A level manager. The level runs Initialize on every manager in a fixed order (roads first).
class RunnerLevelManagerBase : public engine::Component {
public:
    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// The manager's active flag (follows the level's).
    bool IsActive() const { return isActive_; }
    /// The owning level (null before Initialize).
    game::RunnerLevel* GetRunnerLevel() const { return runnerLevel_.Get(); }

    /// Remembers the level, runs OnInitialize, then marks the manager initialised.
    void Initialize(game::RunnerLevel* runnerLevel);
    /// When the value changes: stores it, then runs OnActiveStateChanged.
    void SetActiveState(bool isActive);
    /// Runs OnLevelRefresh: re-collect and re-place the content.
    void RefreshLevel(game::RunnerLevel* runnerLevel);

protected:
    /// Manager set-up; the road chain is already initialised for every manager but the road's.
    virtual void OnInitialize() {}
    /// Reacts to the active flag changing.
    virtual void OnActiveStateChanged(bool isActive) {}
    /// Re-collects and re-places the content (the base re-places every placed object below it).
    virtual void OnLevelRefresh(game::RunnerLevel* runnerLevel);
    /// Places every RunnerLevelObjectTransform under this manager's object on the road.
    void PlaceContent();

private:
    engine::Ref<game::RunnerLevel> runnerLevel_;
    bool isInitialized_ = false;
    bool isActive_ = false;
};

}  // namespace game
