#pragma once
// The game's page of the in-game debug console: save reset, level jumps, teleports to the
// interesting stretches of a level, upgrade levels, live movement and camera tuning, and money.
// Every option looks its collaborators up when it runs, so it works whatever level or player
// is live, and logs and does nothing when one is missing.

#include "engine/platform/DebugOptionContainer.h"

namespace game {

class CameraController;
class GameManager;
class GameplayController;
class LevelManager;
class RoadManager;
class RunnerFollowerBase;
class UpgradeItemBase;

/// The option container of the game; one instance for the run (Current()).
class DebugOptions {
public:
    /// Console categories.
    static constexpr const char* kMainControls = "Main Controls";
    static constexpr const char* kLevel = "Level";
    static constexpr const char* kTeleportation = "Teleportation";
    static constexpr const char* kUpgrades = "Upgrades";
    static constexpr const char* kMainPlayer = "Gameplay - Main Player";
    static constexpr const char* kCamera = "Camera";
    static constexpr const char* kCheats = "Cheats";
    /// Console category of the mini-game options.
    static constexpr const char* kMiniGame = "Mini Game";
    /// Units before a mini-game's road that its teleport puts the player.
    static constexpr float kMiniGameTeleportLead = 5.0f;

    /// World units before the pre-ending road's start that TeleportToPreEnding lands at.
    static constexpr float kPreEndingTeleportLead = 5.0f;
    /// World units before the ending road's start that TeleportToEnding lands at.
    static constexpr float kEndingTeleportLead = 1.0f;
    /// Highest upgrade level the upgrade options accept (each level is one stored step).
    static constexpr int kMaxUpgradeLevel = 1000;

    /// Builds every option; the newest instance becomes Current().
    DebugOptions();
    /// Clears Current() when it is this instance.
    ~DebugOptions();
    DebugOptions(const DebugOptions&) = delete;
    DebugOptions& operator=(const DebugOptions&) = delete;

    /// The live instance, or nullptr.
    static DebugOptions* Current();

    /// The container to register with the console.
    engine::DebugOptionContainer& Container() { return container_; }
    const engine::DebugOptionContainer& Container() const { return container_; }

    /// Raises the property-changed notification for every value option.
    void RefreshAll() { container_.RefreshAll(); }
    /// Writes every force-applying option back with its current value.
    void ForceApply() { container_.ForceApply(); }

    // ---- Main Controls ----
    /// Deletes every persistent key (and the level manager's hard restart).
    void ResetSaveData();
    /// The level manager's hard restart.
    void HardRestart();

    // ---- Level ----
    /// Readable level (linear level index + 1); 0 without a level manager.
    int JumpToLevel() const;
    /// A value above 0 stores value - 1 as the linear level index and reloads; else nothing.
    void SetJumpToLevel(int readableLevel);
    /// Unloads and rebuilds the current level.
    void ReloadCurrentLevel();

    // ---- Mini Game ----
    /// Every mini-game of the current level tries to gain xp experience.
    void AddXPToMiniGames(int xp);

    // ---- Teleportation ----
    /// Moves the player 5 units before the road of the mini-game whose stretch it is on, and
    /// snaps the camera.
    void TeleportToNextMiniGame();
    /// Moves the player 5 units before the pre-ending road and snaps the camera.
    void TeleportToPreEnding();
    /// Moves the player 1 unit before the ending road and snaps the camera.
    void TeleportToEnding();

    // ---- Upgrades (readable levels; 0 when the item is missing) ----
    /// Readable level of the power upgrade.
    int PowerUpgradeLevel() const;
    /// Sets the power upgrade's level (below 2 means 1).
    void SetPowerUpgradeLevel(int level);
    /// Readable level of the rate upgrade.
    int RateUpgradeLevel() const;
    /// Sets the rate upgrade's level (below 2 means 1).
    void SetRateUpgradeLevel(int level);
    /// Readable level of the range upgrade.
    int RangeUpgradeLevel() const;
    /// Sets the range upgrade's level (below 2 means 1).
    void SetRangeUpgradeLevel(int level);
    /// Readable level of the income upgrade.
    int IncomeUpgradeLevel() const;
    /// Sets the income upgrade's level (below 2 means 1).
    void SetIncomeUpgradeLevel(int level);
    /// Moves an item's level to `level` (below 2 means 1) one stored step at a time.
    static void SetUpgradeLevel(UpgradeItemBase* item, int level);

    // ---- Cheats ----
    /// Adds `amount` to the main wallet, unscaled, without a source id.
    void AddMoney(float amount);

private:
    GameManager* Manager(const char* option) const;
    GameplayController* Gameplay(const char* option) const;
    LevelManager* Levels(const char* option) const;
    CameraController* Camera(const char* option) const;
    template <typename T>
    T* UpgradeItem(const char* option) const;
    void TeleportBefore(const char* option, bool preEnding, float lead);
    void Build();

    engine::DebugOptionContainer container_;
};

}  // namespace game
