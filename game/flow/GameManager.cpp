/*
 * Runs the game as a chain of states: Start builds the live configuration and wallet and enters
 * Loading, PrepareGameplay leads to Menu, a tap seen in LateUpdate starts Gameplay, and the
 * gameplay controller's finish event enters FinishSuccess. FullyFinishGameplay and RetryGameplay
 * then unload the level and go back through PrepareGameplay. Every move passes through the queue
 * in ChangeCurrentGameState, so listeners hear moves one at a time. Level milestones and sourced
 * wallet changes are reported to marketing on the way, and those reports must go out before the
 * level index or state moves on.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DebugConsole.h"
#include "engine/platform/RemoteConfigStore.h"
#include "engine/render/Shader.h"
#include "game/presentation/CameraController.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/TransactionData.h"
#include "game/economy/UpgradesController.h"
#include "game/elements/HighScoreTracker.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PersistentStore.h"
#include "game/flow/TagsAndLayers.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/FadingNotificationCreator.h"
#include "game/presentation/HapticManager.h"
#include "marketing/GameStatus.h"
#include "marketing/MarketingManager.h"
#include "marketing/Parameters.h"
#include "marketing/analytics/AnalyticsManager.h"

#include <cmath>
#include <limits>
#include <string>

namespace game {
namespace {

using VornGames::Marketing::MarketingManager;

// Can be null, so each caller tests it and the game flow carries on without reporting.
VornGames::Marketing::GameStatus* Status() {
    return MarketingManager::GameStatus();
}

// The level facts every game-status report carries.
struct LevelReport {
    int readableIndex;
    std::string uniqueId;
};

// With no level manager the report falls back to readable index 1 and id "-1".
LevelReport CurrentLevelReport() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return {1, "-1"};
    return {levels->ReadableLinearLevelIndex(), std::to_string(levels->CurrentLevelUniqueID())};
}

// The unload names the level that was built: the one the status was last told was prepared. The
// stored index may already point elsewhere (a debug level jump sets it before the reload), and
// pairing that number with the built level's id would report a level that never ran.
void ReportLevelUnloaded() {
    // Must run before PrepareGameplay, whose LevelPrepared report replaces the index and id read
    // back here.
    if (auto* status = Status())
        status->LevelUnloaded(status->CurrentReadableLevelIndex(), status->CurrentLevelUniqueID());
}

// Drops the fraction toward zero and clamps what does not fit: 12.9 gives 12, -3.7 gives -3, and
// an infinity gives the nearest end of the range.
std::int64_t TruncateToInt64(float value) {
    // NaN would fail both range tests below and reach the cast, where the conversion is undefined.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(static_cast<double>(value));
    // The literal is 2^63, one more than the largest int64. A double cannot hold 2^63 - 1, so the
    // test has to be >= to keep 2^63 itself away from the cast.
    if (t >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (t <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

}  // namespace

GameManager::GameManager() {
    SetUpdateEventMask(engine::kUseLateUpdate);
}
// Defined here because the header only forward-declares PlayerWallet and GameConfigs, and
// unique_ptr needs the complete types to delete them.
GameManager::~GameManager() = default;

void GameManager::SingletonAwake() {
    backgroundDesaturationId_ = engine::Shader::PropertyToID(BackgroundDesaturationProperty);
    // The layer matrix holds for the whole run, in place before any level object joins.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(this))
        TagsAndLayers::ApplyLayerCollisions(*physics);
    // While the console's panel is open the game stands still; closing it resumes at full speed.
    if (auto* console = engine::World::Service<engine::DebugConsole>()) {
        // The handler captures nothing and looks up the current world on each call. The
        // subscription is held in a member so that OnDestroy can end it.
        debugPanelVisibility_ = console->OnPanelVisibilityChanged.Subscribe([](bool visible) {
            if (engine::World* world = engine::World::Current())
                world->time().timeScale = visible ? 0.0f : 1.0f;
        });
    }
}

// Can be called again: an existing live configuration is adopted rather than replaced. Start calls
// it first, and InitializeAfterLoading repeats it if no instance is present.
void GameManager::SetUpLiveConfigs() {
    if (GameConfigs* live = GameConfigs::Instance()) {
        gameConfigs = live;
        return;
    }
    if (!gameConfigs)
        engine::Log::Warning("GameManager: no configuration asset is set; using the defaults");
    // A copy is made so that later overrides change the live values and leave the loaded asset as
    // it was. liveConfigs_ owns the copy; gameConfigs only points at it.
    liveConfigs_ =
        gameConfigs ? std::make_unique<GameConfigs>(*gameConfigs) : std::make_unique<GameConfigs>();
    // Start dereferences GameConfigs::Instance() without a null test soon after this, so it relies
    // on the instance being in place by then.
    liveConfigs_->Initialize();
    gameConfigs = liveConfigs_.get();
}

// The configuration comes first because the wallet takes its starting money from it. Loading comes
// last, so listeners to that change find the wallet and subscriptions ready.
void GameManager::Start() {
    SetUpLiveConfigs();
    if (AudioManager* audio = audioManager.Get()) audio->Initialize();
    if (FadingNotificationCreator* notifications = fadingNotificationCreator.Get())
        notifications->Initialize();

    mainWallet_ = std::make_unique<PlayerWallet>(MainWalletKey,
                                                 GameConfigs::Instance()->StartingMoney, 0, true);
    walletChanged_ = mainWallet_->OnCurrencyChanged.Subscribe(
        [this](PlayerWallet* wallet, const TransactionData& t) {
            MainWallet_OnCurrencyChanged(wallet, t);
        });

    if (engine::World* world = engine::World::Current())
        world->time().targetFrameRate = TargetFrameRate;
    if (auto* tweens = engine::TweenManager::Current())
        tweens->SetTweensCapacity(TweenCapacity, SequenceCapacity);
    if (auto* input = engine::World::Service<engine::Input>()) input->SetMultiTouchEnabled(false);
    // The engine has no screen-sleep setting yet; the app keeps the display awake on its own.

    if (GameplayController* gameplay = gameplayController.Get()) {
        // The handler captures this, so the subscription must not outlive the manager; OnDestroy
        // resets it.
        gameplayFinished_ = gameplay->OnGameplayFinished.Subscribe(
            [this](bool success) { GameplayController_OnGameplayFinished(success); });
    } else {
        engine::Log::Error("GameManager: no gameplay controller is set");
    }
    ChangeCurrentGameState(GameState::Loading);
}

// A nested call only queues its state, so CurrentGameState() is still the old one when it returns.
// If a listener to Gameplay -> FinishSuccess asks for Menu, the remaining listeners first hear
// (Gameplay, FinishSuccess), and then all hear (FinishSuccess, Menu).
void GameManager::ChangeCurrentGameState(GameState newGameState) {
    pendingGameStates_.push_back(newGameState);
    if (raisingGameStateChange_) return;  // the raise in progress takes it up when it is done
    raisingGameStateChange_ = true;
    while (!pendingGameStates_.empty()) {
        // Taken off the queue before the raise, because listeners may append to the queue or
        // destroy its owner.
        const GameState next = pendingGameStates_.front();
        pendingGameStates_.pop_front();
        // No member may be touched after this, not even the raising flag.
        if (!RaiseGameStateChange(next)) return;  // a listener destroyed the manager
    }
    raisingGameStateChange_ = false;
}

// Returns false when the manager did not survive its own event. The state is stored before the
// raise, so a listener reading CurrentGameState() sees the new one.
bool GameManager::RaiseGameStateChange(GameState newGameState) {
    const GameState previous = currentGameState_;
    currentGameState_ = newGameState;
    // Taken before the raise and tested after it, since this cannot be checked once the object is
    // gone.
    const engine::Ref<GameManager> self(this);
    OnGameStateChanged(previous, newGameState);
    if (!self) return false;
    // The camera is updated after the listeners have run. Every state other than the two Plinko
    // ones releases the horizontal lock.
    GameplayController* gameplay = gameplayController.Get();
    if (CameraController* camera = gameplay ? gameplay->cameraController.Get() : nullptr)
        camera->SetHorizontalLock(newGameState == GameState::Plinko ||
                                  newGameState == GameState::PlinkoUpgrade);
    return true;
}

// Order matters: overrides are applied before EnableDebugConsole is read and before gameplay
// initialises, so both see the final values. The IsRemoteConfigApplied test keeps a configuration
// that already has its overrides from taking them again.
void GameManager::InitializeAfterLoading() {
    if (!GameConfigs::Instance()) SetUpLiveConfigs();
    if (!disableRemoteConfig && !GameConfigs::Instance()->IsRemoteConfigApplied())
        ApplyRemoteConfig();

    if (forceDebugConsole || GameConfigs::Instance()->EnableDebugConsole) {
        if (auto* console = engine::World::Service<engine::DebugConsole>()) {
            console->Initialize();
            console->SetTriggerEnabled(true);
            console->SetErrorNotificationEnabled(true);
        }
    }
    MarketingManager::Initialize();
    if (GameplayController* gameplay = gameplayController.Get()) gameplay->Initialize();
}

void GameManager::ApplyRemoteConfig() {
    static const engine::RemoteConfigStore noRemoteValues;
    const auto* served = engine::World::Service<engine::RemoteConfigStore>();
    const engine::RemoteConfigStore& store = served ? *served : noRemoteValues;
    if (GameConfigs* live = GameConfigs::Instance()) live->ApplyRemoteConfig(store);
    if (GameplayController* gameplay = gameplayController.Get())
        if (UpgradesController* upgrades = gameplay->upgradesController.Get())
            upgrades->ApplyRemoteConfig(store);
    if (AudioManager* audio = audioManager.Get()) audio->ApplyRemoteConfigs(store);
}

void GameManager::PrepareGameplay() {
    GameplayController* gameplay = gameplayController.Get();
    LevelManager* levels = LevelManager::Instance();
    if (gameplay && levels) {
        // The callback reads the level facts when it is run, not when it is passed. What it
        // reports is what ReportLevelUnloaded later reads back.
        gameplay->PrepareGameplay(levels->LinearLevelIndex(), [] {
            if (auto* status = Status()) {
                const LevelReport level = CurrentLevelReport();
                status->LevelPrepared(level.readableIndex, level.uniqueId);
            }
        });
    } else {
        engine::Log::Error("GameManager: cannot prepare gameplay without a gameplay controller");
    }
    ChangeCurrentGameState(GameState::Menu);
}

// The start is reported before the controller starts, so a finish report can never precede it.
void GameManager::StartGameplay() {
    if (auto* status = Status()) {
        const LevelReport level = CurrentLevelReport();
        status->LevelStarted(level.readableIndex, level.uniqueId);
    }
    if (GameplayController* gameplay = gameplayController.Get()) gameplay->StartGameplay();
    ChangeCurrentGameState(GameState::Gameplay);
}

// The report goes out before the state change because a FinishSuccess listener may move straight
// to the next level, and CurrentLevelReport would then name that one.
void GameManager::GameplayController_OnGameplayFinished(bool success) {
    if (auto* status = Status()) {
        const LevelReport level = CurrentLevelReport();
        const HighScoreTracker* tracker =
            gameplayController ? gameplayController->highScoreTracker.Get() : nullptr;
        // -1 stands for no tracker, so the parameter is sent either way.
        const int depthIndex = tracker ? tracker->PreEndingHighscoreDepthIndex() : -1;
        auto parameters = VornGames::Marketing::Parameters::New();
        parameters.Set("PreEndingBlockReadableIndex", static_cast<std::int32_t>(depthIndex));
        status->LevelFinished(level.readableIndex, level.uniqueId, success, &parameters);
    }
    // A death also shows the finish panel; only the status report tells the outcome apart.
    ChangeCurrentGameState(GameState::FinishSuccess);
    AudioManager::PlaySound(success ? SoundID::Success : SoundID::Fail, true, 1.0f, false);
    HapticManager::DoHaptic(engine::HapticPreset::Success, true);
}

void GameManager::FullyFinishGameplay() {
    // The built level is reported first, then the index advances, then the level is unloaded.
    // PrepareGameplay comes last because it builds whatever index is stored by then.
    ReportLevelUnloaded();
    if (LevelManager* levels = LevelManager::Instance())
        levels->SetLinearLevelIndex(PersistentStore::Next(levels->LinearLevelIndex()));
    if (GameplayController* gameplay = gameplayController.Get()) gameplay->UnloadGameplay();
    PrepareGameplay();
}

void GameManager::RetryGameplay() {
    // Same sequence as FullyFinishGameplay but with the index left alone, so the same level is
    // built again.
    ReportLevelUnloaded();
    if (GameplayController* gameplay = gameplayController.Get()) gameplay->UnloadGameplay();
    PrepareGameplay();
}

void GameManager::ResetSaveData() {
    engine::KeyValueStore* store = PersistentStore::Current();
    if (!store)
        engine::Log::Error("GameManager: no key-value store to reset");
    else if (!store->DeleteAll())
        engine::Log::Error("GameManager: resetting the save data failed; nothing was deleted");
    if (LevelManager* levels = LevelManager::Instance()) levels->HardRestart();
}

std::optional<GameManager::MoneyTransaction> GameManager::MoneyTransactionFor(
    const TransactionData& transaction) {
    // A change without a source yields nothing, which is how a caller keeps a wallet change out of
    // analytics.
    if (transaction.SourceID.empty()) return std::nullopt;
    return MoneyTransaction{TruncateToInt64(transaction.ChangeAmount),
                            TruncateToInt64(transaction.FinalAmount), transaction.SourceID};
}

void GameManager::MainWallet_OnCurrencyChanged(PlayerWallet* wallet,
                                               const TransactionData& transactionData) {
    // The result holds a view into transactionData, so it is used only within this call.
    const auto money = MoneyTransactionFor(transactionData);
    if (!money) return;
    if (auto* analytics = MarketingManager::Analytics())
        analytics->Transaction("money", money->amount, money->finalAmount, money->source);
}

void GameManager::LateUpdate() {
    const GameConfigs* configs = GameConfigs::Instance();
    if (configs) {
        const float desaturation = configs->BackgroundDesaturation;
        // Writes the global only when the setting moves. The remembered value starts at -1, so a
        // setting of 0.3 is written on the first pass and skipped until it changes.
        if (!engine::Format::Approximately(desaturation, _lastBackgroundDesaturation)) {
            engine::Shader::SetGlobalFloat(backgroundDesaturationId_, desaturation);
            _lastBackgroundDesaturation = desaturation;
        }
    }

    // Also stops a second start: StartGameplay leaves Menu, so later taps end here.
    if (currentGameState_ != GameState::Menu) return;
    const auto* input = engine::World::Service<engine::Input>();
    if (!input) return;
    // The count is tested first, so touch 0 is read only when there is one.
    const bool touchBegan =
        input->TouchCount() > 0 && input->GetTouch(0).phase == engine::TouchPhase::Began;
    if (!input->GetMouseButtonDown(0) && !touchBegan) return;
    // A tap on a button belongs to the button; only taps on the open scene start the level.
    if (input->IsPointerOverUI(-1) || input->IsPointerOverUI(0)) return;
    StartGameplay();
}

void GameManager::OnDestroy() {
    // A duplicate must not reset the shader global that the surviving manager is still driving.
    if (isDuplicate()) return;
    // The global outlives the game's objects; leave shaders undesaturated after quitting.
    engine::Shader::SetGlobalFloat(backgroundDesaturationId_, 0.0f);
    debugPanelVisibility_.Reset();
    walletChanged_.Reset();
    gameplayFinished_.Reset();
    OnGameStateChanged.Clear();
}

}  // namespace game
