#pragma once
// The marketing library's own picture of where the player is: the current level, the level the
// session began at, the total play time over all sessions and a small level state machine.

#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace VornGames::Marketing {

class Parameters;

/// Owned by MarketingManager and shared with every manager. The game reports four moments of
/// a level's life (prepared, started, finished, unloaded); each moves the state machine and
/// raises OnCurrentGameStateChanged, also when the state does not change. OnUpdate saves the
/// total play time to the key-value store at most once per second of real time.
class GameStatus final : public engine::Object {
public:
    /// The library's level state, separate from the game's own state machine.
    enum class GameState : std::int32_t {
        None = 0,
        Menu = 1,
        Gameplay = 2,
        FinishSuccess = 3,
        FinishFail = 4,
        Unload = 5,
    };

    /// Key-value store key of the total play time over all sessions (float, seconds).
    static constexpr const char* TotalPlayTimeSaveKey = "TotalPlayTime";
    /// Least real time between two play-time saves, seconds.
    static constexpr float PlayTimeSaveInterval = 1.0f;

    /// Name of a state as log lines print it ("Gameplay").
    static const char* GameStateName(GameState state);

    /// Starts the session clock now and reads the stored total play time (0 when absent).
    GameStatus();

    /// Current state; None until the first report.
    GameState CurrentGameState() const { return currentGameState_; }
    /// 1-based number of the level last prepared; 0 before.
    int CurrentReadableLevelIndex() const { return currentReadableLevelIndex_; }
    /// Unique id (decimal text) of the level last prepared.
    const std::string& CurrentLevelUniqueID() const { return currentLevelUniqueID_; }
    /// Total play time stored when this object was made, seconds.
    float PreviousTotalPlayTime() const { return previousTotalPlayTime_; }
    /// Level of this session: 1 for the first level prepared since start.
    int CurrentReadableLevelIndexForSession() const;
    /// Real seconds since this object was made.
    float CurrentSessionTime() const;
    /// Real seconds since the application started.
    float SessionRealtimeDuration() const;
    /// Stored total plus this session's time, seconds.
    float TotalPlayTime() const;
    /// Whole minutes of TotalPlayTime.
    int TotalPlayTimeInMinutes() const;

    /// Raised at each play-time save with the total saved, seconds.
    engine::Event<float> OnTotalPlayTimeChanged;
    /// Raised at the first save of a session, then once per new whole minute of total play time.
    engine::Event<int> OnTotalPlayTimeInMinutesChanged;
    /// Raised at every state report with the new state and the caller's bag (may be null).
    engine::Event<GameState, const Parameters*> OnCurrentGameStateChanged;

    /// A level was built and waits in the menu: remembers it and enters Menu. The first call of
    /// the session also fixes the session's starting level.
    void LevelPrepared(int readableLevelIndex, std::string_view levelUniqueID,
                       const Parameters* parameters = nullptr);
    /// The player started the level: enters Gameplay.
    void LevelStarted(int readableLevelIndex, std::string_view levelUniqueID,
                      const Parameters* parameters = nullptr);
    /// The level ended: enters FinishSuccess or FinishFail.
    void LevelFinished(int readableLevelIndex, std::string_view levelUniqueID, bool success,
                       const Parameters* parameters = nullptr);
    /// The level is torn down (for the next level or a retry): enters Unload.
    void LevelUnloaded(int readableLevelIndex, std::string_view levelUniqueID,
                       const Parameters* parameters = nullptr);

    /// Per-frame step: saves the total play time once a second of real time has passed since
    /// the last save and raises the play-time events.
    void OnUpdate();

private:
    void ChangeCurrentGameState(GameState newState, const Parameters* parameters);
    void SaveTotalPlayTime(float totalPlayTime);

    GameState currentGameState_ = GameState::None;
    int currentReadableLevelIndex_ = 0;
    std::string currentLevelUniqueID_;
    float previousTotalPlayTime_ = 0.0f;

    int _sessionStartingReadableLevelIndex = 0;
    double _sessionStartTime = 0.0;
    int _lastCheckedTimeInMinutes = -1;
    double _lastPlayTimeSave = 0.0;
    // One log line per run of failed saves, not one per second.
    bool playTimeSaveFailing_ = false;
};

}  // namespace VornGames::Marketing
