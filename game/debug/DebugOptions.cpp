/*
 * Binds a fixed list of named debug options to the running game: building the object fills a
 * container with actions and editable values, each backed by a callback into one of its methods or
 * straight into a live field. The methods hold no game objects between calls; they look up the
 * game manager, level manager, camera or upgrade item at use, so an option keeps working when
 * those are replaced. When something needed is absent, a write or action logs a warning and
 * changes nothing, while a read quietly returns 0. Teleports, level jumps and upgrade changes go
 * through the game's own managers and items. Camera values are written directly and then snapped
 * into view.
 */
#include "game/debug/DebugOptions.h"

#include "engine/core/Log.h"
#include "game/economy/IncomeData.h"
#include "game/economy/IncomeUpgradeItem.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/PowerUpgradeItem.h"
#include "game/economy/RangeUpgradeItem.h"
#include "game/economy/RateUpgradeItem.h"
#include "game/economy/UpgradesController.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/minigames/MiniGameBase.h"
#include "game/player/MainPlayerController.h"
#include "game/presentation/CameraController.h"
#include "game/track/EndingAreaBase.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"

#include <algorithm>

namespace game {
namespace {

// The instance built last, not owned here. It is null before the first one is built and after that
// one is destroyed.
DebugOptions* current = nullptr;

constexpr const char* kContainerName = "DebugOptions";

// Camera fields are edited live: the controller is snapped so the change shows at once.
void WriteCameraField(CameraController* camera, const auto& write) {
    // The camera lookup that supplies this pointer has already logged the missing camera, so the
    // write is dropped without a second message.
    if (!camera) return;
    // The write must come before the snap, because the snap is what shows the new value.
    write(*camera);
    camera->ForceUpdateInstantly();
}

}  // namespace

DebugOptions::DebugOptions() : container_(kContainerName) {
    Build();
    // A later instance takes over from an earlier one without any check.
    current = this;
}

DebugOptions::~DebugOptions() {
    // Only the current instance clears the pointer. If A is built and then B, destroying A leaves
    // B current, while destroying B leaves null even if A is still alive.
    if (current == this) current = nullptr;
}

DebugOptions* DebugOptions::Current() { return current; }

// ---- Collaborators, looked up at use ----

GameManager* DebugOptions::Manager(const char* option) const {
    // The option name serves only the log line. Callers still have to test the result, as null is
    // a normal answer when no game is running.
    GameManager* manager = GameManager::InstanceIfExists();
    if (!manager) engine::Log::Warning("DebugOptions.{}: no game manager; nothing done", option);
    return manager;
}

GameplayController* DebugOptions::Gameplay(const char* option) const {
    GameManager* manager = GameManager::InstanceIfExists();
    // Each step tolerates a null from the one before, so a missing manager and a missing
    // controller end in the same single warning.
    GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    if (!gameplay)
        engine::Log::Warning("DebugOptions.{}: no gameplay controller; nothing done", option);
    return gameplay;
}

// A null option name means a quiet lookup. The value getters use that form, since having nothing
// to read is not an error for them, and the setters and actions pass their name so that a failed
// request is logged.
LevelManager* DebugOptions::Levels(const char* option) const {
    LevelManager* levels = LevelManager::InstanceIfExists();
    if (!levels && option)
        engine::Log::Warning("DebugOptions.{}: no level manager; nothing done", option);
    return levels;
}

CameraController* DebugOptions::Camera(const char* option) const {
    GameManager* manager = GameManager::InstanceIfExists();
    GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    // Reached through the gameplay controller, so there is no camera to edit until both the
    // manager and its controller exist.
    CameraController* camera = gameplay ? gameplay->cameraController.Get() : nullptr;
    if (!camera && option)
        engine::Log::Warning("DebugOptions.{}: no camera controller; nothing done", option);
    return camera;
}

// The item is chosen by its C++ type alone. The template body lives in this source file, so it can
// be used only from here, which the upgrade accessors further down do.
template <typename T>
T* DebugOptions::UpgradeItem(const char* option) const {
    GameManager* manager = GameManager::InstanceIfExists();
    GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    UpgradesController* upgrades = gameplay ? gameplay->upgradesController.Get() : nullptr;
    T* item = upgrades ? upgrades->GetUpgradeItem<T>() : nullptr;
    if (!item && option)
        engine::Log::Warning("DebugOptions.{}: no such upgrade item; nothing done", option);
    return item;
}

// ---- Main Controls ----

void DebugOptions::ResetSaveData() {
    // The game manager's reset also runs the level manager's hard restart.
    if (GameManager* manager = Manager("ResetSaveData")) manager->ResetSaveData();
}

void DebugOptions::HardRestart() {
    // This restarts through the level manager alone and, unlike the save reset, needs no game
    // manager.
    if (LevelManager* levels = Levels("HardRestart")) levels->HardRestart();
}

// ---- Level ----

int DebugOptions::JumpToLevel() const {
    LevelManager* levels = Levels(nullptr);
    // The 0 returned without a level manager is never a valid level, as the setter refuses
    // anything below 1.
    return levels ? levels->ReadableLinearLevelIndex() : 0;
}

void DebugOptions::SetJumpToLevel(int readableLevel) {
    if (readableLevel <= 0) {
        engine::Log::Warning("DebugOptions.JumpToLevel: level {} is not a level; nothing done",
                             readableLevel);
        return;
    }
    LevelManager* levels = Levels("JumpToLevel");
    GameManager* manager = Manager("JumpToLevel");
    // Both managers are required before anything changes; otherwise the stored level could move
    // with nobody to reload the game into it.
    if (!levels || !manager) return;
    // Readable levels count from 1 and the stored index from 0, so level 5 is stored as index 4. A
    // refused index returns before the retry, leaving the current run undisturbed.
    if (!levels->SetLinearLevelIndex(readableLevel - 1)) return;  // logged by the manager
    manager->RetryGameplay();
}

void DebugOptions::ReloadCurrentLevel() {
    if (GameManager* manager = Manager("ReloadCurrentLevel")) manager->RetryGameplay();
}

// ---- Mini Game ----

void DebugOptions::AddXPToMiniGames(int xp) {
    LevelManager* levels = Levels("AddXPToMiniGames");
    RunnerLevel* level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
    if (!level || level->AllMiniGames().empty()) {
        engine::Log::Warning("DebugOptions.AddXPToMiniGames: the level has no mini-game; nothing done");
        return;
    }
    // Every mini-game of the level gets the full amount, not a share of it. References that no
    // longer resolve are skipped.
    for (const auto& ref : level->AllMiniGames())
        if (MiniGameBase* miniGame = ref.Get()) miniGame->TryIncrementMiniGameXP(xp);
}

// ---- Teleportation ----

void DebugOptions::TeleportToNextMiniGame() {
    const char* option = "TeleportToNextMiniGame";
    LevelManager* levels = Levels(option);
    GameplayController* gameplay = Gameplay(option);
    if (!levels || !gameplay) return;
    RunnerLevel* level = levels->CurrentRunnerLevelInstance();
    MainPlayerController* player = gameplay->MainPlayerController();
    RunnerFollowerBase* follower = player ? player->runnerFollower.Get() : nullptr;
    if (!level || !follower) {
        engine::Log::Warning("DebugOptions.{}: no live level or player; nothing done", option);
        return;
    }
    // The search starts from the runner's present distance, so the same option can give a
    // different mini-game as the run advances.
    MiniGameBase* miniGame = level->GetMiniGameFromDistance(follower->ActiveRoadDistance());
    if (!miniGame) {
        engine::Log::Warning("DebugOptions.{}: no mini-game ahead of distance {}; nothing done",
                             option, follower->ActiveRoadDistance());
        return;
    }
    // Lands a fixed lead before the area and keeps the sideways offset. The floor at 0 matters for
    // an early area: a start of 6 with a lead of 10 would give -4, and becomes 0.
    follower->TeleportToPosition(std::max(0.0f, miniGame->GameAreaStartDistance() - kMiniGameTeleportLead),
                                 follower->ActiveRoadOffset());
    // The snap follows the teleport so that the camera is updated for the runner's new position.
    if (CameraController* camera = Camera(option)) camera->ForceUpdateInstantly();
}

// Shared by both road teleports: the flag picks the road, the lead says how far before its start
// the runner lands, and the option name goes into every warning. All lookups finish before the
// runner is moved, so a failed one leaves the run as it was.
void DebugOptions::TeleportBefore(const char* option, bool preEnding, float lead) {
    LevelManager* levels = Levels(option);
    GameplayController* gameplay = Gameplay(option);
    if (!levels || !gameplay) return;
    RunnerLevel* level = levels->CurrentRunnerLevelInstance();
    RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    if (!roads) {
        engine::Log::Warning("DebugOptions.{}: no live level; nothing done", option);
        return;
    }
    // Both branches are cast to the base class so that the conditional expression has a single
    // type.
    const RoadBase* road = preEnding ? static_cast<const RoadBase*>(roads->PreEndingRoad())
                                     : static_cast<const RoadBase*>(roads->EndingRoad());
    if (!road) {
        engine::Log::Warning("DebugOptions.{}: the level has no {} road; nothing done", option,
                             preEnding ? "pre-ending" : "ending");
        return;
    }
    MainPlayerController* player = gameplay->MainPlayerController();
    RunnerFollowerBase* follower = player ? player->runnerFollower.Get() : nullptr;
    if (!follower) {
        engine::Log::Warning("DebugOptions.{}: no player; nothing done", option);
        return;
    }
    float start = 0.0f, end = 0.0f;
    // Fills both distances along the chain, of which only the start is used.
    roads->GetStartEndDistanceForRoad(road, start, end);
    // The chain reads a negative distance as its mirror, so a road near the chain's start
    // would send the player forward instead of to the chain's beginning.
    follower->TeleportToPosition(std::max(0.0f, start - lead), follower->ActiveRoadOffset());
    if (CameraController* camera = Camera(option)) camera->ForceUpdateInstantly();
}

void DebugOptions::TeleportToPreEnding() {
    TeleportBefore("TeleportToPreEnding", true, kPreEndingTeleportLead);
}

void DebugOptions::TeleportToEnding() {
    TeleportBefore("TeleportToEnding", false, kEndingTeleportLead);
}

// ---- Upgrades ----

void DebugOptions::SetUpgradeLevel(UpgradeItemBase* item, int level) {
    // The lookup has already reported a missing item by its option name.
    if (!item) return;
    // Out-of-range requests are pulled in rather than refused, so 0 or a negative level means
    // level 1.
    const int target = std::clamp(level, 1, kMaxUpgradeLevel);
    // One stored step at a time, so every listener sees each level as if it had been bought.
    while (item->ReadableLevelIndex() < target) {
        // Either condition ends the climb, since a step that fails would otherwise repeat forever.
        // From level 3 to a target of 5 this applies two upgrades, and the downward loop then has
        // nothing to do.
        if (item->IsAtMaxLevel() || !item->ApplyUpgradeOneLevel()) break;
    }
    while (item->ReadableLevelIndex() > target) {
        // Going from 5 to 2 takes three downgrades. A refused one stops the loop at the level
        // reached.
        if (!item->DebugDowngradeOneLevel()) break;
    }
    // Reached after an early stop in either direction. Steps already taken are kept, not rolled
    // back.
    if (item->ReadableLevelIndex() != target)
        engine::Log::Warning("DebugOptions: {} stopped at level {} instead of {}",
                             item->SavePrefKey(), item->ReadableLevelIndex(), target);
}

// Generates a getter and setter pair per upgrade kind. With Power it defines PowerUpgradeLevel and
// SetPowerUpgradeLevel, and the setter's name is also built as the text for the warning. The
// getter looks its item up quietly and reads 0 without one.
#define GAME_DEBUG_UPGRADE_OPTION(Kind, Item)                                              \
    int DebugOptions::Kind##UpgradeLevel() const {                                         \
        Item* item = UpgradeItem<Item>(nullptr);                                           \
        return item ? item->ReadableLevelIndex() : 0;                                      \
    }                                                                                      \
    void DebugOptions::Set##Kind##UpgradeLevel(int level) {                                \
        SetUpgradeLevel(UpgradeItem<Item>("Set" #Kind "UpgradeLevel"), level);             \
    }

GAME_DEBUG_UPGRADE_OPTION(Power, PowerUpgradeItem)
GAME_DEBUG_UPGRADE_OPTION(Rate, RateUpgradeItem)
GAME_DEBUG_UPGRADE_OPTION(Range, RangeUpgradeItem)
GAME_DEBUG_UPGRADE_OPTION(Income, IncomeUpgradeItem)

#undef GAME_DEBUG_UPGRADE_OPTION

// ---- Cheats ----

void DebugOptions::AddMoney(float amount) {
    GameManager* manager = Manager("AddMoney");
    PlayerWallet* wallet = manager ? manager->MainWallet() : nullptr;
    if (!wallet) {
        // A missing manager was logged by its own lookup, so this message is kept for a manager
        // that has no wallet.
        if (manager) engine::Log::Warning("DebugOptions.AddMoney: no main wallet; nothing done");
        return;
    }
    // A false result means the amount was not stored, which is logged as an error rather than a
    // warning because the wallet itself was there.
    if (!wallet->AddCurrency(IncomeData("", amount, false)))
        engine::Log::Error("DebugOptions.AddMoney: {} could not be stored", amount);
}

// ---- The option list ----

void DebugOptions::Build() {
    // The callbacks registered below capture this object by pointer, so they must not be called
    // after it is destroyed.
    auto& c = container_;
    c.AddAction("ResetSaveData", kMainControls, [this] { ResetSaveData(); });
    c.AddAction("HardRestart", kMainControls, [this] { HardRestart(); });

    c.AddInt("JumpToLevel", kLevel, [this] { return JumpToLevel(); },
             [this](int v) { SetJumpToLevel(v); })
        .SetForceApply(false);  // writing it back would reload the level
    c.AddAction("ReloadCurrentLevel", kLevel, [this] { ReloadCurrentLevel(); });

    c.AddAction("AddXPToMiniGames_5K", kMiniGame, [this] { AddXPToMiniGames(5000); });
    c.AddAction("AddXPToMiniGames_500K", kMiniGame, [this] { AddXPToMiniGames(500000); });

    c.AddAction("TeleportToPreEnding", kTeleportation, [this] { TeleportToPreEnding(); });
    c.AddAction("TeleportToEnding", kTeleportation, [this] { TeleportToEnding(); });
    c.AddAction("TeleportToNextMiniGame", kTeleportation, [this] { TeleportToNextMiniGame(); });

    // The member pointers are captured by value because this helper's parameters are gone by the
    // time an option is read or written. The range starts at 1, matching the lower clamp in
    // SetUpgradeLevel.
    auto upgrade = [&](const char* name, int (DebugOptions::*get)() const,
                       void (DebugOptions::*set)(int)) {
        c.AddInt(name, kUpgrades, [this, get] { return (this->*get)(); },
                 [this, set](int v) { (this->*set)(v); })
            .SetRange(1, kMaxUpgradeLevel);
    };
    upgrade("SetPowerUpgradeLevel", &DebugOptions::PowerUpgradeLevel,
            &DebugOptions::SetPowerUpgradeLevel);
    upgrade("SetRateUpgradeLevel", &DebugOptions::RateUpgradeLevel,
            &DebugOptions::SetRateUpgradeLevel);
    upgrade("SetRangeUpgradeLevel", &DebugOptions::RangeUpgradeLevel,
            &DebugOptions::SetRangeUpgradeLevel);
    upgrade("SetIncomeUpgradeLevel", &DebugOptions::IncomeUpgradeLevel,
            &DebugOptions::SetIncomeUpgradeLevel);

    // The field is kept as a member pointer and the configuration is fetched on each call, so the
    // option follows whichever instance is live. The name is captured as a bare pointer, so
    // callers must pass text that outlives the option, such as a literal.
    auto config = [&](const char* name, float GameConfigs::*field, double increment) {
        c.AddFloat(
             name, kMainPlayer,
             [field] {
                 GameConfigs* live = GameConfigs::Instance();
                 return live ? live->*field : 0.0f;
             },
             [name, field](float v) {
                 GameConfigs* live = GameConfigs::Instance();
                 if (!live) {
                     engine::Log::Warning("DebugOptions.{}: no live configuration; nothing done",
                                          name);
                     return;
                 }
                 live->*field = v;
             })
            .SetIncrement(increment);
    };
    config("MainPlayerRunnerForwardSpeed", &GameConfigs::MainPlayerRunnerForwardSpeed, 0.5);
    config("MainPlayerInputRadiusInInch", &GameConfigs::MainPlayerInputRadiusInInch, 0.1);

    auto cameraFloat = [&](const char* name, float CameraController::*field, double increment) {
        c.AddFloat(
             name, kCamera,
             [this, field] {
                 CameraController* camera = Camera(nullptr);
                 return camera ? camera->*field : 0.0f;
             },
             [this, name, field](float v) {
                 // Capturing by reference is enough for the inner function, because
                 // WriteCameraField runs it before returning.
                 WriteCameraField(Camera(name), [&](CameraController& cam) { cam.*field = v; });
             })
            .SetIncrement(increment);
    };
    cameraFloat("Distance", &CameraController::distance, 0.5);
    cameraFloat("Height", &CameraController::height, 0.5);
    cameraFloat("PanAngle", &CameraController::panAngle, 1.0);
    cameraFloat("TiltAngle", &CameraController::tiltAngle, 1.0);
    // Registered by hand because this field is an integer and the helper above takes only float
    // members. Its write still goes through the same snap.
    c.AddInt(
        "PositionClampFactor", kCamera,
        [this] {
            CameraController* camera = Camera(nullptr);
            return camera ? camera->positionClampFactor : 0;
        },
        [this](int v) {
            WriteCameraField(Camera("PositionClampFactor"),
                             [&](CameraController& cam) { cam.positionClampFactor = v; });
        });

    c.AddAction("AddMoney_5K", kCheats, [this] { AddMoney(5000.0f); });
    c.AddAction("AddMoney_500K", kCheats, [this] { AddMoney(500000.0f); });
}

}  // namespace game
