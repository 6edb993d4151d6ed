#pragma once
// The top of the game: start-up, the main wallet, the current GameState and every move between
// states. Each state change is raised as OnGameStateChanged(previous, current); the screens show
// one panel per state from it.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Singleton.h"
#include "game/flow/GameState.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class GameConfigs;
class GameplayController;
class PlayerWallet;
struct TransactionData;
// Presentation collaborators, set in the scene.
class AudioManager;
class FadingNotificationCreator;

/// Singleton component that lives for the whole run.
class GameManager final : public engine::Singleton<GameManager> {
public:
    /// Store key of the main wallet's amount.
    static constexpr const char* MainWalletKey = "MainWallet";
    /// Global shader float the background desaturation is written to.
    static constexpr const char* BackgroundDesaturationProperty = "_BackgroundDesaturation";
    /// Frames per second the game asks the engine for.
    static constexpr int TargetFrameRate = 60;
    /// Tweens the tween pool reserves at start.
    static constexpr int TweenCapacity = 500;
    /// Sequences the tween pool reserves at start.
    static constexpr int SequenceCapacity = 500;

    /// One money change as analytics receive it.
    struct MoneyTransaction {
        /// Change, truncated toward zero.
        std::int64_t amount = 0;
        /// Amount after the change, truncated toward zero.
        std::int64_t finalAmount = 0;
        /// Where the money came from: a view of the transaction's source, valid while it is.
        std::string_view source;
    };

    /// Set in the scene.
    engine::Ref<GameplayController> gameplayController;
    /// Set in the scene (audio initialisation and remote overrides).
    engine::Ref<AudioManager> audioManager;
    /// Set in the scene (floating notifications).
    engine::Ref<FadingNotificationCreator> fadingNotificationCreator;
    /// The configuration asset; at start it is replaced by the live copy, and every later read
    /// goes through GameConfigs::Instance(). The asset is owned by whoever loaded it.
    GameConfigs* gameConfigs = nullptr;
    /// When true remote overrides are never applied.
    bool disableRemoteConfig = false;
    /// When true the debug console opens whatever EnableDebugConsole says (the program's
    /// --debug-console switch), so a shipped configuration can be inspected without editing it.
    bool forceDebugConsole = false;

    /// The current state (None before start-up).
    GameState CurrentGameState() const { return currentGameState_; }
    /// True once past Loading.
    bool IsLoadingFinished() const { return currentGameState_ > GameState::Loading; }
    /// The main wallet, created at the first frame; nullptr before.
    PlayerWallet* MainWallet() const { return mainWallet_.get(); }

    /// Sets the state and raises OnGameStateChanged, also when the state does not change. Asked
    /// for from inside a state-change raise (the finish panel handing over to the next level),
    /// the change waits until that raise reached every listener, so all of them hear the
    /// changes in the order they were asked for.
    void ChangeCurrentGameState(GameState newGameState);
    /// Same as ChangeCurrentGameState (for bindings).
    void ForceChangeGameState(GameState newGameState) { ChangeCurrentGameState(newGameState); }
    /// After the loading panel: remote overrides once, debug console, marketing, gameplay.
    void InitializeAfterLoading();
    /// Applies the remote overrides to the configuration and the upgrades.
    void ApplyRemoteConfig();
    /// Builds the level for the stored index and enters Menu.
    void PrepareGameplay();
    /// Starts the prepared level and enters Gameplay.
    void StartGameplay();
    /// After the finish panel: the next level index, unload, prepare.
    void FullyFinishGameplay();
    /// Unloads and rebuilds the same level.
    void RetryGameplay();
    /// Deletes every persistent key; objects keep their values until they next read the store.
    void ResetSaveData();

    /// Handler of the gameplay controller's OnGameplayFinished: reports it, enters FinishSuccess.
    void GameplayController_OnGameplayFinished(bool success);
    /// Handler of the main wallet's OnCurrencyChanged: money analytics.
    void MainWallet_OnCurrencyChanged(PlayerWallet* wallet, const TransactionData& transactionData);
    /// What analytics receive for a money change, or nothing for a change without a source.
    static std::optional<MoneyTransaction> MoneyTransactionFor(const TransactionData& transaction);

    /// Raised with (previous, current) on every state change.
    engine::Event<GameState, GameState> OnGameStateChanged;

    /// Releases the wallet and the live configuration copy (clearing GameConfigs::Instance()).
    GameManager();
    ~GameManager() override;
    /// First frame: live configuration, wallet, engine settings, then Loading.
    void Start() override;
    /// After every other update: background desaturation, then the menu tap.
    void LateUpdate() override;
    /// Application quit: the desaturation global back to 0, subscriptions and subscribers dropped.
    void OnDestroy() override;

protected:
    /// Creation: follows the debug console's panel to freeze and resume time.
    void SingletonAwake() override;

private:
    void SetUpLiveConfigs();

    bool RaiseGameStateChange(GameState newGameState);

    GameState currentGameState_ = GameState::None;
    std::deque<GameState> pendingGameStates_;
    bool raisingGameStateChange_ = false;
    std::unique_ptr<PlayerWallet> mainWallet_;
    std::unique_ptr<GameConfigs> liveConfigs_;
    float _lastBackgroundDesaturation = -1.0f;
    int backgroundDesaturationId_ = 0;
    engine::Subscription debugPanelVisibility_;
    engine::Subscription walletChanged_;
    engine::Subscription gameplayFinished_;
};

}  // namespace game
