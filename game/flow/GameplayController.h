#pragma once
// One level's play: wires the gameplay managers together once, builds the main player for each
// level, keeps the current stage and frames the camera for it, turns the player's death or
// arrival into the end of gameplay, and keeps two persistent counters.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/time/TimerService.h"
#include "game/flow/CameraFraming.h"
#include "game/flow/GameplayStage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class LevelManager;
class UpgradesController;
class UpgradeVisualEffector;
class UpgradeItemBase;
enum class UpgradeTarget;
class GameplayElementStat;
class PlayerWallet;
struct TransactionData;
// Collaborators from the track, player, presentation and screens layers; calls into those not
// built yet are marked as seams where they belong.
class EnvironmentManager;
class CameraController;
class PopupOfferController;
class HighScoreTracker;
class GunDataCollectionManager;
class SkillManager;
class YearManager;
class MainPlayerController;
class RunnerLevel;
class RoadBase;
class YearItemController;
class YearItem;
class EnemyBase;
class MiniGameItemBase;
class MiniGameItemManager;
class MiniGameBase;

/// Scene component driven by GameManager: Initialize once, then PrepareGameplay,
/// StartGameplay and UnloadGameplay for every level.
class GameplayController final : public engine::Component {
public:
    /// Persistent key of the count of levels run to their end (int, default 0).
    static constexpr const char* FullyCompletedLevelCountKey = "FullyCompletedLevelCount";
    /// Persistent key of the math-gate limit index (int, default 0).
    static constexpr const char* MathGateLimitIndexKey = "MathGateLimitIndex";
    /// Unscaled seconds between the player's death and the end of gameplay.
    static constexpr float DeathFinishDelay = 1.0f;

    /// What decides the stage of a road the player enters.
    struct RoadTraits {
        /// The road's object carries a mini-game.
        bool carriesMiniGame = false;
        /// The road is the pre-ending road (or derives from it).
        bool isPreEnding = false;
        /// The road is the Plinko road (or derives from it).
        bool isPlinko = false;
    };

    /// Level sequence (set in the scene; the scene's LevelManager singleton when unset).
    engine::Ref<LevelManager> levelManager;
    /// Environment dressing beside the track.
    engine::Ref<EnvironmentManager> environmentManager;
    /// The camera rig that takes the stage framings.
    engine::Ref<CameraController> cameraController;
    /// Popup offers shown in the menu.
    engine::Ref<PopupOfferController> popupOffersController;
    /// Pre-ending high score.
    engine::Ref<HighScoreTracker> highScoreTracker;
    /// Gun data by year.
    engine::Ref<GunDataCollectionManager> gunDataCollectionManager;
    /// Projectile skills.
    engine::Ref<SkillManager> skillManager;
    /// Year progression.
    engine::Ref<YearManager> yearManager;
    /// The upgrade items and their purchases.
    engine::Ref<UpgradesController> upgradesController;
    /// Particle bursts on the player when an upgrade is bought.
    engine::Ref<UpgradeVisualEffector> upgradeVisualEffector;
    /// Template name of the main player.
    std::string mainPlayerControllerPrefab;

    /// Wires the managers together (once, after loading).
    void Initialize();
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True from StartGameplay until gameplay finishes.
    bool IsActive() const { return isActive_; }
    /// The stage held now.
    GameplayStage CurrentStage() const { return currentStage_; }
    /// The player of the current level, or nullptr.
    game::MainPlayerController* MainPlayerController() const { return mainPlayerController_.Get(); }
    /// Root object of the current level's player (what its template built), or nullptr.
    engine::GameObject* MainPlayerObject() const { return mainPlayerObject_.Get(); }
    /// Net change of the main wallet while active in this level, soft currency.
    float EarnedSoftCurrencyInLevel() const { return earnedSoftCurrencyInLevel_; }
    /// The framing last handed to the camera, or nothing before the first stage change.
    const std::optional<CameraFraming>& CurrentCameraFraming() const { return cameraFraming_; }

    /// Levels run to their end (read from the store at every call).
    int FullyFinishedLevelCount() const;
    /// The math-gate limit index (read from the store at every call).
    int MathGateLimitIndex() const;

    /// Builds the level for the index and the player, and enters the Runner stage at once.
    /// postLevelCreate runs right after the level is built.
    void PrepareGameplay(int linearLevelIndex, const std::function<void()>& postLevelCreate);
    /// Activates gameplay and the player; the camera eases from the menu framing.
    void StartGameplay();
    /// Takes the level and the player out of play (freed at the end of the frame), cancels the
    /// pending death finish and returns to the None stage.
    void UnloadGameplay();
    /// Enters a new stage (nothing when it is the current one): player mode, camera framing,
    /// OnGameplayStageChanged.
    void ChangeGameplayStage(GameplayStage newStage, bool instant);
    /// ChangeGameplayStage, then the Plinko game states for the two Plinko stages (even when the
    /// stage was already the requested one).
    void ForceChangeGameplayStage(GameplayStage stage, bool instant);
    /// Ends gameplay: IsActive false, OnGameplayFinished(success).
    void FinishGameplay(bool success);
    /// The Plinko panel's continue: FinishGameplay(true).
    void EndPlinkoSequence() { FinishGameplay(true); }
    /// MathGateLimitIndex + 1, then the live gates take their new limits.
    void IncreaseMathGateLimitIndex();
    /// Nothing; kept for the Plinko panel's binding.
    void OnPlinkoFinished() {}
    /// Nothing; kept for the Plinko panel's binding.
    void BuyNewPlinkoMultiplier() {}

    /// The stage a road gives: mini-game, else pre-ending, else Plinko, else Runner.
    static GameplayStage StageForRoad(const RoadTraits& road);
    /// What a road's type says about its stage (nothing for an absent road).
    static RoadTraits TraitsOfRoad(const RoadBase* road);
    /// The player entered a road with these traits: takes its stage (not instant).
    void ApplyActiveRoad(const RoadTraits& road);
    /// Handler of the player follower's OnActiveRoadChanged: the new road's stage; an absent
    /// road is ignored.
    void MainPlayerControllerRunnerFollower_OnActiveRoadChanged(RoadBase* previous,
                                                                RoadBase* current);

    /// Handler of the upgrades controller's OnItemUpgraded: applies the item's effect.
    void UpgradesController_OnItemUpgraded(UpgradeItemBase* item, int readableLevelIndex);
    /// The live player's gun stat that a gun upgrade changes, or nullptr without a player.
    GameplayElementStat* PlayerGunStat(UpgradeTarget target) const;
    /// Handler of the main wallet's OnCurrencyChanged: counts the money earned while active.
    void MainWallet_OnCurrencyChanged(PlayerWallet* wallet, const TransactionData& transaction);
    /// Handler of the player's OnDeath: records the high score, finishes gameplay (false) after
    /// DeathFinishDelay unscaled seconds.
    void MainPlayerController_OnDeath();
    /// True when the level's chain carries a Plinko board; such a level finishes only through
    /// EndPlinkoSequence.
    static bool LevelEndsInPlinko(const RunnerLevel* level);
    /// Handler of the player's OnLevelFinished: ending sequence, clears the high score, counts
    /// the level, then finishes gameplay (true) when the sequence completes. In a level that
    /// ends in a Plinko board only the bookkeeping runs.
    void MainPlayerController_OnLevelFinished();
    /// Handler of the player follower's OnMoving: the level's mini-game items see the player's
    /// chain distance.
    void MainPlayerControllerRunnerFollower_OnMoving();
    /// Handler of the mini-game item manager's OnMiniGameItemCollected: the item goes onto the
    /// belt of the mini-game whose range holds the player (none, or one already activated:
    /// the item goes nowhere).
    void MiniGameItemManager_OnItemCollected(MiniGameItemBase* item);
    /// The mini-game a collected item feeds: the one of the player's distance, else the one of
    /// the item's own distance (an item passed in the step onto a mini-game road); null when
    /// that mini-game is missing or has already handed its coins over.
    static MiniGameBase* MiniGameForCollectedItem(const RunnerLevel& level, float playerDistance,
                                                  const MiniGameItemBase& item);
    /// Handler of the level manager's OnYearItemsDropped: forwarded to the year manager.
    void LevelManager_OnYearItemsDropped(YearItemController* controller, YearItem* item,
                                         const std::vector<engine::Transform*>& droplets);

    /// Raised with the new stage on every stage change.
    engine::Event<GameplayStage> OnGameplayStageChanged;
    /// Raised when gameplay ends, with whether the level was completed.
    engine::Event<bool> OnGameplayFinished;
    /// Raised when the player's arrival started a mini-game (once per mini-game and level).
    engine::Event<MiniGameBase*> OnMiniGameActivated;

    /// Handler of the year manager's OnYearLevelUpdated: the main gun's data for the year and
    /// the player's hand visual of that year.
    void YearManager_OnYearLevelUpdated(int currentYear, bool giveFeedback);
    /// Enemies killed since the game started.
    int EnemiesKilled() const { return enemiesKilled_; }
    /// Knock-backs the players took since the game started.
    int KnockBacks() const { return knockBacks_; }

    /// Cancels a pending death finish and drops its subscriptions and subscribers.
    void OnDestroy() override;

private:
    LevelManager* Levels() const;
    void CreateMainPlayerController(float startDistance);
    void ApplyStageChangesForCamera(GameplayStage stage, bool instant);
    void EndingSequence_OnComplete();
    RunnerLevel* CurrentRunnerLevel() const;
    void SubscribeToMiniGameItems();
    bool SetFullyFinishedLevelCount(int value);
    void InitializeYearManager();
    void CountLevelTallies();
    int enemiesKilled_ = 0;
    int knockBacks_ = 0;

    bool isInitialized_ = false;
    bool isActive_ = false;
    GameplayStage currentStage_ = GameplayStage::None;
    float earnedSoftCurrencyInLevel_ = 0.0f;
    std::optional<CameraFraming> cameraFraming_;
    engine::Ref<game::MainPlayerController> mainPlayerController_;
    engine::Ref<engine::GameObject> mainPlayerObject_;
    engine::TimerHandle deathFinishTimer_;
    bool warnedNoPlayerTemplate_ = false;
    engine::SubscriptionBag initializeSubscriptions_;
    engine::Subscription miniGameItemCollected_;
    // The level the moving callback last fed and that level's item manager (null when it has
    // none): the callback runs on every frame the runner moves, and a level's managers are
    // fixed once it is built.
    engine::Ref<RunnerLevel> movingItemsLevel_;
    engine::Ref<MiniGameItemManager> movingItems_;
};

}  // namespace game
