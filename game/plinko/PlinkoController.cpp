/*
 * Runs a single coin drop from activation to finish, counting the expected coins down while a
 * timer runs. Collected coins, coins that vanish unreported and the time limit all lead to
 * OnFinish, which acts once and then schedules the upgrade stage. SetCoinCount must come before
 * activation, because the count is handed to the dropper when the stage starts.
 */
#include "game/plinko/PlinkoController.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/flow/TagsAndLayers.h"
#include "game/plinko/Coin.h"
#include "game/plinko/FaucetCoinDropper.h"
#include "game/plinko/PlinkoGrinder.h"
#include "game/plinko/PlinkoItemRewardSystem.h"
#include "game/plinko/PlinkoUpgradeStage.h"

namespace game {

void PlinkoController::ConfigureLayerCollisions(engine::PhysicsWorld& physics) {
    const int plinko = TagsAndLayers::PlinkoLayerIndex();
    // A negative index means there is no such layer, so the collision table is left as it is.
    if (plinko < 0) return;
    for (int layer = 0; layer < 32; ++layer) physics.SetLayerCollision(plinko, layer, layer == plinko);
}

game::GameplayController* PlinkoController::Gameplay() const {
    if (game::GameplayController* g = gameplayController.Get()) return g;
    GameManager* manager = GameManager::InstanceIfExists();
    return manager ? manager->gameplayController.Get() : nullptr;
}

void PlinkoController::Initialize() {
    // This guard also protects the saved solver settings: a second pass would save the board's own
    // values as the ones to restore.
    if (isInitialized_) return;
    isActive_ = false;
    const GameConfigs* configs = GameConfigs::Instance();
    _maxLifeTime = configs ? configs->PlinkoMaxDuration : 10.0f;
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(this)) {
        ConfigureLayerCollisions(*physics);
        UseBoardSolver(*physics);
    }
    if (PlinkoUpgradeStage* stage = upgradeStage.Get()) stage->Initialize();
    if (PlinkoGrinder* g = grinder.Get()) g->Initialize();
    if (PlinkoItemRewardSystem* rewards = itemRewardSystem.Get()) {
        rewards->Initialize();
        rewards->SetActiveState(false);
    }
    isInitialized_ = true;
}

PlinkoController& PlinkoController::SetCoinCount(int coinCount) {
    _totalCoinCount = coinCount;
    return *this;
}

PlinkoController& PlinkoController::SetActiveState(bool isActive) {
    // Switching off stops the timer and the counting without finishing the stage, so neither the
    // finish event nor the upgrade stage follows from it.
    if (!isActive) {
        isActive_ = false;
        return *this;
    }
    // The board runs once per level: a second activation must not drop the coins again.
    if (hasStarted_) return *this;
    if (!isInitialized_) Initialize();
    // Both flags are set before the stage starts, because coin reports that arrive while inactive
    // are ignored and would be missing from the count.
    hasStarted_ = true;
    isActive_ = true;
    StartStage();
    return *this;
}

void PlinkoController::StartStage() {
    if (game::GameplayController* gameplay = Gameplay())
        gameplay->ForceChangeGameplayStage(GameplayStage::Plinko, false);
    if (FaucetCoinDropper* dropper = coinDropper.Get()) {
        // Subscribed before the drop begins, so a coin released straight away is tracked too.
        coinDropped_ = dropper->OnCoinDropped.Subscribe([this](Coin* coin) { TrackCoin(coin); });
        dropper->DropCoins(_totalCoinCount, [this] { CoinDropper_OnComplete(); });
    }
    if (PlinkoItemRewardSystem* rewards = itemRewardSystem.Get()) rewards->SetActiveState(true);
}

void PlinkoController::TrackCoin(Coin* coin) {
    // Each coin is counted from the moment it falls, so a batch that falls after the drop
    // sequence has ended is tracked too.
    TrackedCoin& tracked = trackedCoins_[coin->GetInstanceID()];
    // The entry is keyed by instance id and holds the subscription, so a coin reported twice still
    // has one entry and counts once.
    tracked.coin = coin;
    tracked.collected =
        coin->OnCoinCollected.Subscribe([this](Coin* c) { Coin_OnCoinCollected(c); });
}

// Settles the count once the drop sequence is over. With 20 slots, 18 stored coins and one tracked
// coin that has vanished, gone is 2 + 1 = 3.
void PlinkoController::CoinDropper_OnComplete() {
    FaucetCoinDropper* dropper = coinDropper.Get();
    if (!dropper) return;
    _coins = dropper->GetCoins();
    // Slots that never got a coin are gone; so is a tracked coin destroyed without reporting.
    int gone = static_cast<int>(_coins.size()) - dropper->StoredCoinCount();
    for (auto it = trackedCoins_.begin(); it != trackedCoins_.end();) {
        // Collected coins have already been erased from the map, so an empty reference here is a
        // coin that was never counted. Erasing returns the next iterator, which keeps the loop
        // valid.
        if (!it->second.coin) {
            ++gone;
            it = trackedCoins_.erase(it);
        } else {
            ++it;
        }
    }
    CountGone(gone);
}

void PlinkoController::Coin_OnCoinCollected(Coin* coin) {
    if (!isActive_) return;
    // Nothing erased means the coin was already counted or never tracked, so the expected count
    // stays as it is.
    if (trackedCoins_.erase(coin->GetInstanceID()) == 0) return;
    CountGone(1);
}

void PlinkoController::CountGone(int count) {
    if (!isActive_ || count <= 0) return;
    _totalCoinCount -= count;
    // Coins can go several at a time, so the count may pass below zero; 2 expected and 3 gone
    // gives -1, which also finishes.
    if (_totalCoinCount <= 0) OnFinish();
}

void PlinkoController::Update() {
    if (!isActive_) return;
    _lifeTime += engine::Time::DeltaTime();
    if (_lifeTime >= _maxLifeTime) OnFinish();
}

void PlinkoController::OnFinish() {
    if (!isActive_) return;
    // Cleared before the event is raised, so a listener that causes another coin report cannot
    // finish the stage a second time.
    isActive_ = false;
    isFinished_ = true;
    OnPlinkoFinished.Invoke();
    const GameConfigs* configs = GameConfigs::Instance();
    const float delay = configs ? configs->PlinkoUpgradeStageStartDelay : 1.0f;
    // The handle is kept because the delayed call uses this controller, and OnDestroy must be able
    // to cancel it.
    upgradeDelay_ = engine::Tweens::DelayedCall(
                        delay,
                        [this] {
                            if (PlinkoUpgradeStage* stage = upgradeStage.Get()) {
                                stage->gameObject()->SetActive(true);
                                stage->ActivateStage();
                            }
                            if (game::GameplayController* gameplay = Gameplay())
                                gameplay->ForceChangeGameplayStage(
                                    GameplayStage::PlinkoUpgradeStage, false);
                        },
                        true)
                        .SetLink(gameObject());
}

void PlinkoController::UseBoardSolver(engine::PhysicsWorld& physics) {
    engine::PhysicsSettings settings = physics.settings();
    // The world's settings are saved before they are changed, and a filled solverBefore_ tells
    // OnDestroy that there is something to restore.
    solverBefore_ = SolverSettings{settings.solverIterations, settings.splitImpulse};
    settings.solverIterations = kBoardSolverIterations;
    settings.splitImpulse = false;
    physics.SetSettings(settings);
}

void PlinkoController::OnDestroy() {
    if (solverBefore_) {
        if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(this)) {
            // Starts from the current settings and puts back just the two changed fields, so other
            // settings altered meanwhile are kept.
            engine::PhysicsSettings settings = physics->settings();
            settings.solverIterations = solverBefore_->iterations;
            settings.splitImpulse = solverBefore_->splitImpulse;
            physics->SetSettings(settings);
        }
        solverBefore_.reset();
    }
    // The delayed call and the coin callbacks capture this controller, so they are dropped with
    // it.
    upgradeDelay_.Kill();
    trackedCoins_.clear();
    coinDropped_.Reset();
    OnPlinkoFinished.Clear();
}

}  // namespace game
