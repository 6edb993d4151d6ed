/*
 * Carries one level from build to finish. Initialize subscribes to the long-lived managers;
 * PrepareGameplay then builds level and player, and the player's events drive the rest: road
 * changes pick the stage, death or arrival leads to FinishGameplay. Stage changes pass through
 * ChangeGameplayStage, which ignores a repeat of the current stage, so UnloadGameplay has to
 * return to None before the next level can enter Runner. Collaborators are held as references that
 * may be empty and are tested before use. The active flag, set by StartGameplay and cleared by
 * FinishGameplay, affects camera framing and the earned-money count.
 */
#include "game/flow/GameplayController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/TimerService.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/UpgradeItemBase.h"
#include "game/economy/UpgradeVisualEffector.h"
#include "game/economy/UpgradesController.h"
#include "game/elements/EnemyManager.h"
#include "game/elements/HighScoreTracker.h"
#include "game/elements/YearManager.h"
#include "game/flow/GameConfigs.h"
#include "game/offers/PopupOfferController.h"
#include "game/flow/GameManager.h"
#include "game/elements/MathGateManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PersistentStore.h"
#include "game/minigames/ItemConsumeStation.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameItemBase.h"
#include "game/minigames/MiniGameItemManager.h"
#include "game/presentation/CameraController.h"
#include "game/player/GunDataCollectionManager.h"
#include "game/player/MainPlayerController.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/ProjectileThrowerStats.h"
#include "game/player/SkillManager.h"
#include "game/track/EnvironmentManager.h"
#include "game/track/PlinkoRoad.h"
#include "game/track/PreEndingSplineRoad.h"
#include "game/track/RoadBase.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerFollowerBase.h"
#include "game/track/RunnerLevel.h"

#include <algorithm>
#include <memory>

namespace game {
namespace {

// Looks the wallet up through the GameManager at each call, and gives null when there is no
// manager yet, so callers have to test the result.
PlayerWallet* MainWallet() {
    GameManager* manager = GameManager::InstanceIfExists();
    return manager ? manager->MainWallet() : nullptr;
}

}  // namespace

LevelManager* GameplayController::Levels() const {
    return levelManager ? levelManager.Get() : LevelManager::InstanceIfExists();
}

int GameplayController::FullyFinishedLevelCount() const {
    return PersistentStore::GetInt(FullyCompletedLevelCountKey, 0);
}

bool GameplayController::SetFullyFinishedLevelCount(int value) {
    return PersistentStore::SetInt(FullyCompletedLevelCountKey, value);
}

int GameplayController::MathGateLimitIndex() const {
    return PersistentStore::GetInt(MathGateLimitIndexKey, 0);
}

// Connects the managers in dependency order: the upgrades get their wallet before the income
// effect is read from them, and each manager's Initialize runs before this controller subscribes
// to its events. The subscriptions go into one bag, which OnDestroy empties.
void GameplayController::Initialize() {
    initializeSubscriptions_.Clear();  // a second Initialize must not double every handler
    PlayerWallet* wallet = MainWallet();
    if (!wallet)
        engine::Log::Error("GameplayController: no main wallet; upgrades cannot be bought");

    if (UpgradesController* upgrades = upgradesController.Get()) {
        upgrades->Initialize(wallet);
        initializeSubscriptions_.Add(
            upgrades->OnItemUpgraded.Subscribe([this](UpgradeItemBase* item, int level) {
                UpgradesController_OnItemUpgraded(item, level);
            }));
    }
    // Player seam: the skills go live once, before any level's player is prepared.
    if (SkillManager* skills = skillManager.Get()) skills->Initialize();
    // OnItemUpgraded reports new purchases only through the handler, so the income level already
    // owned is applied to the wallet here; later purchases replace the multiplier in
    // UpgradesController_OnItemUpgraded.
    if (UpgradesController* upgrades = upgradesController.Get(); upgrades && wallet) {
        if (const UpgradeItemBase* income = upgrades->ItemFor(UpgradeTarget::Income))
            wallet->SetIncomeMultiplier(income->Effect());
    }
    if (UpgradeVisualEffector* effector = upgradeVisualEffector.Get())
        effector->Initialize(upgradesController.Get());
    if (LevelManager* levels = Levels()) {
        levels->Initialize();
        initializeSubscriptions_.Add(
            levels->OnYearItemsDropped.Subscribe([this](YearItemController* c, YearItem* item,
                                                        const std::vector<engine::Transform*>& d) {
                LevelManager_OnYearItemsDropped(c, item, d);
            }));
    }
    if (EnvironmentManager* environment = environmentManager.Get()) environment->Initialize();
    if (CameraController* camera = cameraController.Get()) camera->Initialize();
    // Player seam: gun data; an upgraded main gun collection hands the player its new data.
    if (GunDataCollectionManager* guns = gunDataCollectionManager.Get()) {
        guns->Initialize();
        initializeSubscriptions_.Add(guns->OnGunCollectionUpgraded.Subscribe(
            [this](GunDataCollection* collection, int) {
                // Other gun types are ignored because the player's gun data is taken from the Main
                // collection alone.
                if (!collection || collection->Type() != GunType::Main) return;
                GunDataCollectionManager* manager = gunDataCollectionManager.Get();
                // Between levels there is no player to update; CreateMainPlayerController asks the
                // collection manager for the current data when it builds the next one.
                if (game::MainPlayerController* player = mainPlayerController_.Get(); player && manager)
                    player->SetGunData(manager->GetGunData(GunType::Main));
            }));
    }
    if (PopupOfferController* offers = popupOffersController.Get()) offers->Initialize(this);
    if (HighScoreTracker* tracker = highScoreTracker.Get()) tracker->Initialize();
    if (wallet) {
        initializeSubscriptions_.Add(
            wallet->OnCurrencyChanged.Subscribe([this](PlayerWallet* w, const TransactionData& t) {
                MainWallet_OnCurrencyChanged(w, t);
            }));
    }
    InitializeYearManager();
    isInitialized_ = true;
}

// The order matters: the level must exist before the callback, the item subscription and the
// player, since each of them works on the current level; the camera needs the player's transform;
// and the Runner stage comes last, so that player and camera are both in place when it is applied.
// Gameplay is not activated here, that waits for StartGameplay.
void GameplayController::PrepareGameplay(int linearLevelIndex,
                                         const std::function<void()>& postLevelCreate) {
    earnedSoftCurrencyInLevel_ = 0.0f;
    LevelManager* levels = Levels();
    if (levels)
        levels->CreateLevel(linearLevelIndex);
    else
        engine::Log::Error("GameplayController: no level manager; level {} is not built",
                           linearLevelIndex);
    if (postLevelCreate) postLevelCreate();
    SubscribeToMiniGameItems();
    CreateMainPlayerController(GameConfigs::Live().MainPlayerStartDistance);
    // Player seam: the skills listen to this level's gun.
    if (SkillManager* skills = skillManager.Get())
        if (game::MainPlayerController* player = mainPlayerController_.Get()) skills->Prepare(player);
    if (UpgradeVisualEffector* effector = upgradeVisualEffector.Get()) {
        // Stays empty when no player could be built, so the effector is then handed no target
        // rather than the transform of the previous level's player.
        std::vector<engine::Transform*> targets;
        if (engine::GameObject* player = mainPlayerObject_.Get())
            targets.push_back(player->transform());
        effector->AssignTargets(targets);
    }
    if (EnvironmentManager* environment = environmentManager.Get()) {
        RunnerLevel* level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
        environment->GenerateEnvironmentAssets(level ? level->roadManager.Get() : nullptr);
    }
    if (CameraController* camera = cameraController.Get()) {
        engine::GameObject* playerObject = mainPlayerObject_.Get();
        camera->SetTarget(playerObject ? playerObject->transform() : nullptr);
        game::MainPlayerController* player = mainPlayerController_.Get();
        // The camera follows two transforms: the player object as target and the follower's road
        // pivot as pivot. Either is passed as null when missing, which replaces what the last
        // level had set.
        RunnerFollowerBase* follower = player ? player->runnerFollower.Get() : nullptr;
        camera->SetPivot(follower ? follower->RoadPivotTransform() : nullptr);
    }
    // Due offers ask for their popups from here; they show over the menu of this level.
    if (PopupOfferController* offers = popupOffersController.Get(); offers && levels)
        offers->LevelPrepared(levels->ReadableLinearLevelIndexForSession(),
                              levels->ReadableLinearLevelIndex());
    if (HighScoreTracker* tracker = highScoreTracker.Get()) tracker->TryCreateHighScoreSignPrefab();
    CountLevelTallies();
    // Takes effect because the stage is None here, either from construction or from
    // UnloadGameplay. Instant, so the menu framing is set without easing from the previous level's
    // view.
    ChangeGameplayStage(GameplayStage::Runner, true);
}

// Builds the player from its template and connects it. On an early return the controller reference
// stays empty, and the rest of PrepareGameplay goes on without a player.
void GameplayController::CreateMainPlayerController(float startDistance) {
    mainPlayerController_.Reset();
    mainPlayerObject_.Reset();
    if (mainPlayerControllerPrefab.empty()) {
        if (!warnedNoPlayerTemplate_)
            engine::Log::Warning("GameplayController: no main player template is set");
        // Keeps the warning to one for the controller's lifetime, as this method runs again for
        // each level.
        warnedNoPlayerTemplate_ = true;
        return;
    }
    engine::World* world = engine::World::Current();
    engine::GameObject* player = world
                                     ? world->templates().Instantiate(
                                           world->scene(), mainPlayerControllerPrefab, transform())
                                     : nullptr;
    if (!player) return;  // the registry logged the unknown name
    // Stored before the component check, so that UnloadGameplay also destroys an object whose
    // template turned out to lack the controller.
    mainPlayerObject_ = player;
    // Player seam: initialise and prepare the player, listen to it, place it at the start.
    game::MainPlayerController* controller = player->GetComponent<game::MainPlayerController>();
    if (!controller) {
        engine::Log::Error("GameplayController: template '{}' has no MainPlayerController",
                           mainPlayerControllerPrefab);
        return;
    }
    mainPlayerController_ = controller;
    LevelManager* levels = Levels();
    // Initialize with the level comes before Prepare with the gun data and upgrade effects, and
    // both before the follower is placed on the road.
    controller->Initialize(levels ? levels->CurrentRunnerLevelInstance() : nullptr);
    const GunDataCollectionManager* guns = gunDataCollectionManager.Get();
    const GunData gunData = guns ? guns->GetGunData(GunType::Main) : GunData();
    UpgradesController* upgrades = upgradesController.Get();
    // Reads a purchased effect, or 0 when there is no upgrades controller. Reading at build time
    // is what brings in purchases made while no player existed.
    const auto effect = [upgrades](UpgradeTarget target) {
        return upgrades ? upgrades->EffectFor(target) : 0.0f;
    };
    controller->Prepare(gunData, effect(UpgradeTarget::GunPower), effect(UpgradeTarget::GunRate),
                        effect(UpgradeTarget::GunRange), upgrades);
    // The player's events die with it (it clears them when destroyed), so these need no handle.
    controller->OnDeath.SubscribeForever([this] { MainPlayerController_OnDeath(); });
    controller->OnLevelFinished.SubscribeForever([this] { MainPlayerController_OnLevelFinished(); });
    if (RunnerFollowerBase* follower = controller->runnerFollower.Get()) {
        // Subscribed before the teleport below, so a road change raised by the placement would
        // already choose a stage.
        follower->OnActiveRoadChanged.SubscribeForever([this](RoadBase* previous, RoadBase* current) {
            MainPlayerControllerRunnerFollower_OnActiveRoadChanged(previous, current);
        });
        follower->OnMoving.SubscribeForever([this] { MainPlayerControllerRunnerFollower_OnMoving(); });
        // Only an initialised follower can be placed at a distance; otherwise the player stays
        // where its template put it. The second argument, 0, is passed along with the start
        // distance.
        if (follower->IsInitialized()) follower->TeleportToPosition(startDistance, 0.0f);
    }
}

// The flag is set before the framing is computed, because CameraFraming::ForStage takes it as an
// input. The camera is addressed directly: the stage is normally still Runner from
// PrepareGameplay, and ChangeGameplayStage would return at once without moving from the menu view
// to the running view.
void GameplayController::StartGameplay() {
    isActive_ = true;
    if (game::MainPlayerController* player = mainPlayerController_.Get()) player->SetActiveState(true);
    ApplyStageChangesForCamera(currentStage_, false);
}

// Undoes PrepareGameplay. The stage goes back to None while the player reference is still held, so
// the player gets its last ChangeStageMode before it is destroyed.
void GameplayController::UnloadGameplay() {
    // A death finish still pending belongs to the level being unloaded, not to the next one.
    if (auto* timers = engine::World::Service<engine::TimerService>())
        timers->Cancel(deathFinishTimer_);
    // Dropping the handle along with the timer leaves nothing for a later death to cancel by
    // mistake.
    deathFinishTimer_ = {};
    miniGameItemCollected_.Reset();
    if (LevelManager* levels = Levels()) levels->UnloadLevel();
    if (EnvironmentManager* environment = environmentManager.Get())
        environment->DestroyEnvironmentAssets();
    ChangeGameplayStage(GameplayStage::None, true);
    // Out of play now, freed at the end of the frame: the unload may run inside one of the
    // player's own callbacks (its follower raising the end of the roads).
    if (engine::GameObject* player = mainPlayerObject_.Get()) engine::DeactivateAndDestroy(player);
    // The object lives until the end of the frame, but from here on MainPlayerController() and
    // MainPlayerObject() return null, so nothing in this class reaches the leaving player.
    mainPlayerController_.Reset();
    mainPlayerObject_.Reset();
}

// Applies a stage in a fixed order: player mode, camera framing, then subscribers, who therefore
// see both already switched.
void GameplayController::ChangeGameplayStage(GameplayStage newStage, bool instant) {
    if (newStage == currentStage_) return;
    // Recorded before anything is notified, so a callback asking for this same stage again returns
    // at the test above instead of recursing.
    currentStage_ = newStage;
    if (game::MainPlayerController* player = mainPlayerController_.Get()) player->ChangeStageMode(newStage);
    ApplyStageChangesForCamera(newStage, instant);
    OnGameplayStageChanged(newStage);
}

// Goes on to the game state even if the stage did not change. With the stage already at Plinko,
// the first call does nothing, yet the GameManager is still told to enter GameState::Plinko.
void GameplayController::ForceChangeGameplayStage(GameplayStage stage, bool instant) {
    ChangeGameplayStage(stage, instant);
    if (stage != GameplayStage::PlinkoUpgradeStage && stage != GameplayStage::Plinko) return;
    GameManager* manager = GameManager::InstanceIfExists();
    if (!manager) {
        engine::Log::Warning("GameplayController: no GameManager to enter the {} state",
                             GameplayStageName(stage));
        return;
    }
    manager->ChangeCurrentGameState(stage == GameplayStage::Plinko ? GameState::Plinko
                                                                   : GameState::PlinkoUpgrade);
}

void GameplayController::ApplyStageChangesForCamera(GameplayStage stage, bool instant) {
    // The framing is kept even without a camera, so CurrentCameraFraming can report it. The live
    // configuration is read at each call, which lets changed values show at the next stage change.
    cameraFraming_ = CameraFraming::ForStage(stage, isActive_, instant, GameConfigs::Live());
    if (CameraController* camera = cameraController.Get()) camera->ApplyFraming(*cameraFraming_);
}

void GameplayController::FinishGameplay(bool success) {
    // Cleared before the event, so subscribers see IsActive() false, and money they add to the
    // wallet in response is not counted as earned in the level. The stage stays as it was until
    // the unload.
    isActive_ = false;
    OnGameplayFinished(success);
}

void GameplayController::IncreaseMathGateLimitIndex() {
    // Stored first, because UpdateMathGateLimits is given no value and the live gates should find
    // the raised index. Without a level only the stored number changes.
    PersistentStore::SetInt(MathGateLimitIndexKey, PersistentStore::Next(MathGateLimitIndex()));
    LevelManager* levels = Levels();
    RunnerLevel* level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
    if (MathGateManager* gates = level ? level->GetManager<MathGateManager>() : nullptr)
        gates->UpdateMathGateLimits();
}

// The first matching trait wins. A Plinko road whose object also carries a mini-game gives
// MiniGame, not Plinko; the board then forces its own stage when it is activated.
GameplayStage GameplayController::StageForRoad(const RoadTraits& road) {
    if (road.carriesMiniGame) return GameplayStage::MiniGame;
    if (road.isPreEnding) return GameplayStage::PreEnding;
    if (road.isPlinko) return GameplayStage::Plinko;
    return GameplayStage::Runner;
}

GameplayController::RoadTraits GameplayController::TraitsOfRoad(const RoadBase* road) {
    RoadTraits traits;
    if (!road) return traits;
    // The mini-game is a component on the road's object, while the other two traits come from the
    // road's class, so one road can have more than one trait set.
    traits.carriesMiniGame = road->gameObject()->GetComponent<MiniGameBase>() != nullptr;
    traits.isPreEnding = dynamic_cast<const PreEndingSplineRoad*>(road) != nullptr;
    traits.isPlinko = dynamic_cast<const PlinkoRoad*>(road) != nullptr;
    return traits;
}

void GameplayController::MainPlayerControllerRunnerFollower_OnActiveRoadChanged(RoadBase* previous,
                                                                                RoadBase* current) {
    if (!current) return;
    // The stage comes first: a mini-game's receiver may force a stage of its own when it
    // starts (the Plinko board does), and that one must not be overwritten by MiniGame.
    ApplyActiveRoad(TraitsOfRoad(current));
    if (MiniGameBase* miniGame = current->gameObject()->GetComponent<MiniGameBase>()) {
        // Every entry hides the gate again (a no-op once it is gone); the mini-game itself
        // starts only on the first entry of the level.
        miniGame->HideEntryGate();
        // Comparing the flag before and after tells a real start from a repeated entry. Going back
        // and entering the road again finds it already true, and the event is not raised a second
        // time.
        const bool wasActivated = miniGame->IsActivated();
        miniGame->ActivateMiniGame();
        if (!wasActivated && miniGame->IsActivated()) OnMiniGameActivated(miniGame);
    }
    (void)previous;
}

void GameplayController::ApplyActiveRoad(const RoadTraits& road) {
    ChangeGameplayStage(StageForRoad(road), false);
}

RunnerLevel* GameplayController::CurrentRunnerLevel() const {
    LevelManager* levels = Levels();
    return levels ? levels->CurrentRunnerLevelInstance() : nullptr;
}

// Drops the previous level's subscription before looking for the new manager, so a level without
// one leaves no old handler connected.
void GameplayController::SubscribeToMiniGameItems() {
    miniGameItemCollected_.Reset();
    RunnerLevel* level = CurrentRunnerLevel();
    MiniGameItemManager* items = level ? level->GetManager<MiniGameItemManager>() : nullptr;
    // The moving callback feeds the manager of the level just prepared (even a level object
    // that stays for the next level has its managers looked at again).
    movingItemsLevel_ = level;
    movingItems_ = items;
    if (!items) return;
    miniGameItemCollected_ = items->OnMiniGameItemCollected.Subscribe(
        [this](MiniGameItemBase* item) { MiniGameItemManager_OnItemCollected(item); });
}

// Runs on each movement, so it looks the item manager up only when the level differs from the
// remembered one. A null result is remembered too: a level without mini-game items costs one
// comparison per move, not a search.
void GameplayController::MainPlayerControllerRunnerFollower_OnMoving() {
    RunnerLevel* level = CurrentRunnerLevel();
    if (!level) return;
    if (movingItemsLevel_.Get() != level) {
        movingItemsLevel_ = level;
        movingItems_ = level->GetManager<MiniGameItemManager>();
    }
    MiniGameItemManager* items = movingItems_.Get();
    game::MainPlayerController* player = mainPlayerController_.Get();
    RunnerFollowerBase* follower = player ? player->runnerFollower.Get() : nullptr;
    if (items && follower) items->MainPlayerDistanceUpdated(follower->ActiveRoadDistance());
}

// Needs the item, the level and the follower, as the choice of mini-game depends on both
// distances. A mini-game without a consume station leaves the item collected but puts it on no
// belt.
void GameplayController::MiniGameItemManager_OnItemCollected(MiniGameItemBase* item) {
    RunnerLevel* level = CurrentRunnerLevel();
    game::MainPlayerController* player = mainPlayerController_.Get();
    RunnerFollowerBase* follower = player ? player->runnerFollower.Get() : nullptr;
    if (!item || !level || !follower) return;
    MiniGameBase* miniGame = MiniGameForCollectedItem(*level, follower->ActiveRoadDistance(), *item);
    if (!miniGame) return;
    if (ItemConsumeStation* station = miniGame->itemConsumeStation.Get())
        station->PushMiniGameItemToConveyorBelt(item);
}

MiniGameBase* GameplayController::MiniGameForCollectedItem(const RunnerLevel& level,
                                                           float playerDistance,
                                                           const MiniGameItemBase& item) {
    // Suppose a collecting range ends at 100 and one step takes the player from 98 to 101 past an
    // item at 99. The lookup at 101 finds no mini-game or an activated one, so the lookup at 99 is
    // used and returns the mini-game the item lay before. Had that one already been activated, the
    // final test would turn it into null.
    MiniGameBase* miniGame = level.GetMiniGameFromDistance(playerDistance);
    // The player's step that crosses onto a mini-game road also collects what it passed on
    // the way, before the road change starts the mini-game: those items belong to the stretch
    // they lie in.
    if (!miniGame || miniGame->IsActivated())
        miniGame = level.GetMiniGameFromDistance(item.RoadDistance());
    // Outside every range, or in the range of a mini-game that has already handed its coins
    // over (a knock-back): the item stays collected and goes nowhere.
    return miniGame && !miniGame->IsActivated() ? miniGame : nullptr;
}

// Passes a purchase on to whatever uses it. Effects are set as the item's current total rather
// than added, so handling the same level twice gives the same result.
void GameplayController::UpgradesController_OnItemUpgraded(UpgradeItemBase* item,
                                                           int readableLevelIndex) {
    if (!item) return;
    (void)readableLevelIndex;
    switch (item->Target()) {
        case UpgradeTarget::GunPower:
        case UpgradeTarget::GunRate:
        case UpgradeTarget::GunRange:
            // Null when no player is alive; the purchase is not lost, since the next player is
            // prepared with EffectFor.
            if (GameplayElementStat* stat = PlayerGunStat(item->Target()))
                stat->SetUpgradePercent(item->Effect());
            return;
        case UpgradeTarget::Income:
            if (PlayerWallet* wallet = MainWallet()) wallet->SetIncomeMultiplier(item->Effect());
            return;
        case UpgradeTarget::Year:
            if (YearManager* years = yearManager.Get()) years->UpdateUpgradesYearValue(item->Effect());
            return;
    }
}

// Follows player, thrower and stats, and gives null if any link is absent. The pointer leads into
// the live player's stats, so use it at once and do not keep it beyond the level.
GameplayElementStat* GameplayController::PlayerGunStat(UpgradeTarget target) const {
    // Player seam: without a player the next PrepareGameplay reads the effect anew.
    game::MainPlayerController* player = mainPlayerController_.Get();
    ProjectileThrower* thrower = player ? player->projectileThrower.Get() : nullptr;
    ProjectileThrowerStats* stats = thrower ? thrower->Stats() : nullptr;
    if (!stats) return nullptr;
    switch (target) {
        case UpgradeTarget::GunPower: return &stats->Power;
        case UpgradeTarget::GunRate: return &stats->Rate;
        case UpgradeTarget::GunRange: return &stats->Range;
        default: return nullptr;
    }
}

void GameplayController::MainWallet_OnCurrencyChanged(PlayerWallet* wallet,
                                                      const TransactionData& transaction) {
    // Changes of +30 and +12 during the run give 42. The second between a death and its delayed
    // finish still counts, because the flag is cleared only in FinishGameplay.
    if (isActive_) earnedSoftCurrencyInLevel_ += transaction.ChangeAmount;
}

// Records the high score at once but delays the end of gameplay through a timer, so the score is
// stored even if an unload cancels the finish.
void GameplayController::MainPlayerController_OnDeath() {
    // Player seam: the depth reached on the pre-ending road becomes the high score.
    LevelManager* levels = Levels();
    RunnerLevel* level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
    RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    PreEndingSplineRoad* preEnding = roads ? roads->PreEndingRoad() : nullptr;
    game::MainPlayerController* player = mainPlayerController_.Get();
    RunnerFollowerBase* follower = player ? player->runnerFollower.Get() : nullptr;
    int depthIndex = 0;
    // Fails unless the player's distance lies on the pre-ending road, so a death earlier in the
    // level leaves the high score alone.
    if (preEnding && follower && preEnding->TryGetDepthIndexForRoadDistance(follower->ActiveRoadDistance(), depthIndex))
        if (HighScoreTracker* tracker = highScoreTracker.Get()) tracker->TryUpdateHighScore(depthIndex);
    // Holds a reference that is checked when the timer fires, so the callback does nothing if the
    // controller is gone by then. The same callable serves the path without timers.
    auto finish = [ref = engine::Ref<GameplayController>(this)]() {
        if (GameplayController* self = ref.Get()) {
            // The timer has fired, so its handle is dropped before FinishGameplay, whose
            // subscribers may unload the level and cancel whatever handle is still stored.
            self->deathFinishTimer_ = {};
            self->FinishGameplay(false);
        }
    };
    auto* timers = engine::World::Service<engine::TimerService>();
    if (!timers) {
        engine::Log::Warning("GameplayController: no timer service; finishing gameplay at once");
        finish();
        return;
    }
    timers->Cancel(deathFinishTimer_);  // one finish per level, even if death is reported twice
    deathFinishTimer_ = timers->Start(DeathFinishDelay, finish, true);
}

// A Plinko road counts only with a controller attached. Without one there is no board to take
// over, and the level finishes through the ordinary ending sequence.
bool GameplayController::LevelEndsInPlinko(const RunnerLevel* level) {
    const RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    if (!roads) return false;
    for (const engine::Ref<RoadBase>& road : roads->Roads())
        if (const auto* plinko = dynamic_cast<const PlinkoRoad*>(road.Get());
            plinko && plinko->plinkoController)
            return true;
    return false;
}

// Arrival clears the high score and counts the level before gameplay is reported finished, so
// subscribers of OnGameplayFinished read the updated values.
void GameplayController::MainPlayerController_OnLevelFinished() {
    LevelManager* levels = Levels();
    RunnerLevel* level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
    // A level that ends in a Plinko board finishes only through its continue button
    // (EndPlinkoSequence): the runner stops at the board and the board takes over.
    if (LevelEndsInPlinko(level)) {
        if (HighScoreTracker* tracker = highScoreTracker.Get()) tracker->ClearHighScore();
        SetFullyFinishedLevelCount(FullyFinishedLevelCount() + 1);
        return;
    }
    // A level without an ending area completes its sequence inside PlayEndingSequence; the
    // finish is still reported after the bookkeeping below, as it is for an animated ending.
    struct Ending {
        bool handlerRunning = true;
        bool completed = false;
    };
    // Shared with the callback, which may run long after this method has returned; a local
    // variable would be gone by then.
    auto ending = std::make_shared<Ending>();
    // With no level there is no sequence to wait for, so the ending counts as completed from the
    // start and gameplay finishes at the bottom of this method.
    ending->completed = !level;
    if (level) {
        // A callback that arrives during this call only sets completed, and the last line finishes
        // after the bookkeeping. One that arrives later finds handlerRunning false and finishes
        // directly. Either way one completion leads to one finish.
        level->PlayEndingSequence([self = engine::Ref<GameplayController>(this),
                                   started = engine::Ref<RunnerLevel>(level), ending] {
            // Only the level that started the sequence may finish gameplay: an unload while it
            // plays leaves nothing to finish.
            GameplayController* controller = self.Get();
            if (!controller || !started) return;
            if (ending->handlerRunning)
                ending->completed = true;
            else
                controller->EndingSequence_OnComplete();
        });
    }
    if (HighScoreTracker* tracker = highScoreTracker.Get()) tracker->ClearHighScore();
    SetFullyFinishedLevelCount(PersistentStore::Next(FullyFinishedLevelCount()));
    // From here on the callback has to finish gameplay itself, since the check below is made just
    // once.
    ending->handlerRunning = false;
    if (ending->completed) EndingSequence_OnComplete();
}

void GameplayController::EndingSequence_OnComplete() {
    FinishGameplay(true);
}

void GameplayController::LevelManager_OnYearItemsDropped(
    YearItemController* controller, YearItem* item,
    const std::vector<engine::Transform*>& droplets) {
    if (YearManager* years = yearManager.Get())
        years->HandleYearItemsDropped(controller, item, droplets);
}

// ---- Years and level tallies ----

void GameplayController::InitializeYearManager() {
    YearManager* years = yearManager.Get();
    if (!years) return;
    // The manager is initialised before the subscription, so a year it reports while initialising
    // does not come back to this handler.
    years->Initialize(this, GameConfigs::Live().YearUpgradesArray);
    initializeSubscriptions_.Add(years->OnYearLevelUpdated.Subscribe(
        [this](int year, bool feedback) { YearManager_OnYearLevelUpdated(year, feedback); }));
}

// Does nothing without a player, as both the gun data and the visuals belong to the live one.
void GameplayController::YearManager_OnYearLevelUpdated(int currentYear, bool giveFeedback) {
    game::MainPlayerController* player = mainPlayerController_.Get();
    if (!player) return;
    // The gun lookup is held at year 0 or above, while the visuals below get the year unchanged:
    // for -2, the gun data of year 0 is used and UpdateVisuals receives -2.
    if (GunDataCollectionManager* guns = gunDataCollectionManager.Get())
        player->SetGunData(guns->GetGunData(GunType::Main, std::max(currentYear, 0)));
    player->UpdateVisuals(currentYear, giveFeedback);
}

// Connects the two counters to the level and player just built, which is why PrepareGameplay calls
// it after creating both. The counts are not reset there, so they add up across levels.
void GameplayController::CountLevelTallies() {
    // The level and the player clear their events when destroyed, so these need no handle.
    LevelManager* levels = Levels();
    RunnerLevel* level = levels ? levels->CurrentRunnerLevelInstance() : nullptr;
    if (EnemyManager* enemies = level ? level->GetManager<EnemyManager>() : nullptr)
        enemies->OnEnemyDied.SubscribeForever([this](EnemyBase*) { ++enemiesKilled_; });
    if (game::MainPlayerController* player = mainPlayerController_.Get())
        player->OnKnockBack.SubscribeForever([this] { ++knockBacks_; });
}

// The timer and the longer-lived managers could otherwise call back into a destroyed controller:
// the subscribed handlers capture a plain this pointer, which does not notice the destruction.
void GameplayController::OnDestroy() {
    if (auto* timers = engine::World::Service<engine::TimerService>())
        timers->Cancel(deathFinishTimer_);
    initializeSubscriptions_.Clear();
    miniGameItemCollected_.Reset();
    OnGameplayStageChanged.Clear();
    OnGameplayFinished.Clear();
    OnMiniGameActivated.Clear();
}

}  // namespace game
