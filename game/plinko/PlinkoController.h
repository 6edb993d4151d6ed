#pragma once
// The Plinko stage: the collected coins fall from the faucet through the board into the
// multipliers, the grinder and the reward consumers. The stage ends when every coin it expects
// is gone or its time runs out; after a delay the upgrade stage follows.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/minigames/IMiniGameCoinReceiver.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
class PhysicsWorld;
}

namespace game {

class Coin;
class FaucetCoinDropper;
class GameplayController;
class PlinkoGrinder;
class PlinkoItemRewardSystem;
class PlinkoUpgradeStage;

/// The Plinko board's controller; the mini-game hands it its coins.
class PlinkoController final : public engine::Component, public IMiniGameCoinReceiver {
public:
    /// Asks for the per-frame callbacks it overrides.
    PlinkoController() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Drops the coins.
    engine::Ref<FaucetCoinDropper> coinDropper;
    /// The stage that follows the drop.
    engine::Ref<PlinkoUpgradeStage> upgradeStage;
    /// Pays for every coin it touches.
    engine::Ref<PlinkoGrinder> grinder;
    /// Reward progress fed by the consumers.
    engine::Ref<PlinkoItemRewardSystem> itemRewardSystem;
    /// Takes the forced stages; the game manager's one when unset.
    engine::Ref<game::GameplayController> gameplayController;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True from the start of the drop until the stage finishes.
    bool IsActive() const { return isActive_; }
    /// True once the stage has finished (by count or by time).
    bool IsFinished() const { return isFinished_; }
    /// Coins still expected.
    int TotalCoinCount() const { return _totalCoinCount; }
    /// Seconds spent active.
    float LifeTime() const { return _lifeTime; }
    /// Longest run, seconds (PlinkoMaxDuration).
    float MaxLifeTime() const { return _maxLifeTime; }
    /// The dropper's coin slots, taken when the drop sequence completed.
    const std::vector<engine::Ref<Coin>>& Coins() const { return _coins; }

    /// Inactive, takes the time limit, initialises the upgrade stage, the grinder and the reward
    /// system (left off), makes the board's layer collide with itself only and sets the board's
    /// solver settings. Both the Plinko
    /// road and the mini-game call it; a second call does nothing, so nothing is doubled.
    void Initialize() override;
    /// Stores the number of coins to drop; returns this controller for chaining.
    PlinkoController& SetCoinCount(int coinCount) override;
    /// Stores the flag; true starts the stage once (forces the Plinko stage, drops the coins,
    /// switches the reward consumers on). Returns this controller for chaining.
    PlinkoController& SetActiveState(bool isActive) override;

    /// The board's layer meets only itself: coins hit pins, walls, panes, slots and each other,
    /// never the road, the player, pickups or fragments.
    static void ConfigureLayerCollisions(engine::PhysicsWorld& physics);
    /// Solver iterations per step while a board is in the world: a pile of coins needs no more
    /// (their overlaps are pushed apart by velocity too, no separate pass).
    static constexpr int kBoardSolverIterations = 6;

    /// Raised when the stage finishes.
    engine::Event<> OnPlinkoFinished;

    /// Counts the active time against the limit.
    void Update() override;
    /// Cancels the pending upgrade stage, drops every coin subscription and gives the physics
    /// world back the solver settings it had before the board.
    void OnDestroy() override;

private:
    struct SolverSettings {
        int iterations = 10;
        bool splitImpulse = true;
    };
    void UseBoardSolver(engine::PhysicsWorld& physics);
    void StartStage();
    void TrackCoin(Coin* coin);
    void Coin_OnCoinCollected(Coin* coin);
    void CoinDropper_OnComplete();
    void CountGone(int count);
    void OnFinish();
    game::GameplayController* Gameplay() const;

    bool isInitialized_ = false;
    bool isActive_ = false;
    bool hasStarted_ = false;
    bool isFinished_ = false;
    int _totalCoinCount = 0;
    std::vector<engine::Ref<Coin>> _coins;
    float _lifeTime = 0.0f;
    float _maxLifeTime = 10.0f;
    struct TrackedCoin {
        engine::Ref<Coin> coin;
        engine::Subscription collected;
    };
    std::unordered_map<int, TrackedCoin> trackedCoins_;
    engine::Subscription coinDropped_;
    engine::Tween upgradeDelay_;
    std::optional<SolverSettings> solverBefore_;  // set while the board's solver is in use
};

}  // namespace game
