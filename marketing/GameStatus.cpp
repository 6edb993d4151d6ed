/*
 * Tracks play time and the level state for the marketing library. The constructor fixes the
 * session start and the stored total, and OnUpdate adds the time since then, saves the sum and
 * raises the play-time events. The four level reports all end in ChangeCurrentGameState, which
 * stores the state and tells the listeners. LevelPrepared should come before the other three,
 * because the session level they log is worked out from the indices it stores.
 */
#include "marketing/GameStatus.h"

#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "marketing/SDKLog.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace VornGames::Marketing {
namespace {

using Utilities::SDKLog;

// Unscaled and unpaused, so play time keeps counting while an ad holds the time scale at 0.
double RealTime() {
    return engine::Time::Current().realtimeSinceStartup;
}

// Read on every access, never cached: the store may be replaced (debug reset, tests).
engine::KeyValueStore* Store() {
    return engine::World::Service<engine::KeyValueStore>();
}

}  // namespace

const char* GameStatus::GameStateName(GameState state) {
    switch (state) {
        case GameState::None:
            return "None";
        case GameState::Menu:
            return "Menu";
        case GameState::Gameplay:
            return "Gameplay";
        case GameState::FinishSuccess:
            return "FinishSuccess";
        case GameState::FinishFail:
            return "FinishFail";
        case GameState::Unload:
            return "Unload";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "Unknown";
}

GameStatus::GameStatus() {
    // Below any real minute count, so the first save raises the minutes event even at minute 0.
    _lastCheckedTimeInMinutes = -1;
    SDKLog::Info("Game status created.");
    _sessionStartTime = RealTime();
    const engine::KeyValueStore* store = Store();
    const float stored = store ? store->GetFloat(TotalPlayTimeSaveKey, 0.0f) : 0.0f;
    // Save data is outside input: an infinite or negative total would poison every later
    // total and the minute count, so it restarts from 0 instead.
    if (!std::isfinite(stored) || stored < 0.0f) {
        SDKLog::Error("Stored {} of {} is not a play time; counting from 0.", TotalPlayTimeSaveKey,
                      stored);
        previousTotalPlayTime_ = 0.0f;
    } else {
        previousTotalPlayTime_ = stored;
    }
}

int GameStatus::CurrentReadableLevelIndexForSession() const {
    // A session that began at level 7 and is now at 9 gives 3. Before any level is prepared, the
    // result is 1.
    return currentReadableLevelIndex_ - _sessionStartingReadableLevelIndex + 1;
}

float GameStatus::CurrentSessionTime() const {
    // Subtracted as doubles and narrowed afterwards, so a long-running clock doesn't cost the
    // difference its precision.
    return static_cast<float>(RealTime() - _sessionStartTime);
}

float GameStatus::SessionRealtimeDuration() const {
    return static_cast<float>(RealTime());
}

float GameStatus::TotalPlayTime() const {
    // The stored part stays as read at construction. Adding to the last saved total instead would
    // count this session's time again at each save.
    return previousTotalPlayTime_ + CurrentSessionTime();
}

int GameStatus::TotalPlayTimeInMinutes() const {
    const double minutes = std::floor(static_cast<double>(TotalPlayTime()) / 60.0);
    // 125 seconds give 2. The clamp comes before the cast because converting a double beyond the
    // int range is undefined.
    return static_cast<int>(std::clamp(minutes, 0.0, static_cast<double>(INT_MAX)));
}

void GameStatus::OnUpdate() {
    const double now = RealTime();
    // The last save time starts at 0 on a clock that runs from application start, so the first
    // save can come on the very first update.
    if (now - _lastPlayTimeSave < PlayTimeSaveInterval) return;
    const float total = TotalPlayTime();
    SaveTotalPlayTime(total);
    // Set whether or not the write worked, so a failing store is tried again after the interval
    // and not every frame.
    _lastPlayTimeSave = now;
    OnTotalPlayTimeChanged(total);
    const int minutes = TotalPlayTimeInMinutes();
    // A gap that spans several minutes gives one event with the newest number: from 3 to 6 raises
    // only 6.
    if (_lastCheckedTimeInMinutes < minutes) {
        _lastCheckedTimeInMinutes = minutes;
        OnTotalPlayTimeInMinutesChanged(minutes);
    }
}

void GameStatus::SaveTotalPlayTime(float totalPlayTime) {
    engine::KeyValueStore* store = Store();
    const bool saved = store && store->SetFloat(TotalPlayTimeSaveKey, totalPlayTime);
    if (saved) {
        // A successful save re-arms the error line for the next run of failures.
        playTimeSaveFailing_ = false;
        return;
    }
    // The next save carries the whole total again, so a lost save costs at most a second.
    if (playTimeSaveFailing_) return;
    playTimeSaveFailing_ = true;
    SDKLog::Error("Total play time could not be saved under {} ({}); retrying every second.",
                  TotalPlayTimeSaveKey, store ? "the write failed" : "no key-value store");
}

void GameStatus::LevelPrepared(int readableLevelIndex, std::string_view levelUniqueID,
                               const Parameters* parameters) {
    currentLevelUniqueID_ = std::string(levelUniqueID);
    currentReadableLevelIndex_ = readableLevelIndex;
    // Keeps the first index above 0; later levels leave it alone.
    if (_sessionStartingReadableLevelIndex <= 0)
        _sessionStartingReadableLevelIndex = readableLevelIndex;
    SDKLog::Info("Level {0} prepared. Session level {1}.", readableLevelIndex,
                 CurrentReadableLevelIndexForSession());
    ChangeCurrentGameState(GameState::Menu, parameters);
}

void GameStatus::LevelStarted(int readableLevelIndex, std::string_view /*levelUniqueID*/,
                              const Parameters* parameters) {
    // The index passed in is only logged, while the session level still comes from the level last
    // prepared.
    SDKLog::Info("Level {0} started. Session level {1}.", readableLevelIndex,
                 CurrentReadableLevelIndexForSession());
    ChangeCurrentGameState(GameState::Gameplay, parameters);
}

void GameStatus::LevelFinished(int readableLevelIndex, std::string_view /*levelUniqueID*/,
                               bool success, const Parameters* parameters) {
    SDKLog::Info("Level {0} finished. Session level {1}.", readableLevelIndex,
                 CurrentReadableLevelIndexForSession());
    ChangeCurrentGameState(success ? GameState::FinishSuccess : GameState::FinishFail, parameters);
}

void GameStatus::LevelUnloaded(int readableLevelIndex, std::string_view /*levelUniqueID*/,
                               const Parameters* parameters) {
    SDKLog::Info("Level {0} unloaded. Session level {1}.", readableLevelIndex,
                 CurrentReadableLevelIndexForSession());
    ChangeCurrentGameState(GameState::Unload, parameters);
}

void GameStatus::ChangeCurrentGameState(GameState newState, const Parameters* parameters) {
    SDKLog::Info("Game state changed as {0}", GameStateName(newState));
    // Stored before the event is raised, so a listener that asks for CurrentGameState already gets
    // the new state.
    currentGameState_ = newState;
    OnCurrentGameStateChanged(newState, parameters);
}

}  // namespace VornGames::Marketing
