#pragma once
// The stage after the Plinko drop: the player buys multipliers, which appear in the spawner
// slots, and drags them onto the board's holders or onto each other to merge them.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/ui/IPlinkoUpgradeStage.h"

#include <vector>

namespace game {

class PlayerWallet;
class PlinkoCoinMultiplierSpawner;
class PlinkoGrinder;
class PlinkoInputHandler;
class PlinkoMultiplierHolder;

/// Upgrade stage component; the Plinko panel drives it through IPlinkoUpgradeStage.
class PlinkoUpgradeStage final : public engine::Component, public IPlinkoUpgradeStage {
public:
    /// Persistent key of the number of multipliers bought (int, default 0).
    static constexpr const char* totalMultiplierCountPrefKey = "TotalMultipliersSpawned";
    /// Spending source of a purchase.
    static constexpr const char* BuyMultiplierSourceID = "BuyMultiplierPrefKey";

    /// Drag-and-drop input.
    engine::Ref<PlinkoInputHandler> inputHandler;
    /// Purchase slots, in order.
    std::vector<engine::Ref<PlinkoCoinMultiplierSpawner>> spawners;
    /// Board slots, in order.
    std::vector<engine::Ref<PlinkoMultiplierHolder>> holders;
    /// The board's grinder.
    engine::Ref<PlinkoGrinder> plinkoGrinder;
    /// The wallet that pays; the main wallet when unset.
    engine::Ref<PlayerWallet> wallet;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True from ActivateStage until TryEndStage.
    bool IsActive() const { return isActive_; }
    /// Multipliers bought so far.
    static int TotalMultipliersSpawned();

    /// Inactive, spawners shown, wallet taken, holders restored, the input's moves re-raised.
    void Initialize();
    /// OnActivated, spawners restored, input initialised.
    void ActivateStage();
    /// Price of the next multiplier: PlinkoMultiplierBuyPrices at TotalMultipliersSpawned,
    /// continued past its end.
    int GetNextMultiplierPrice() const override;
    /// The wallet can pay the price (a negative price never passes) and a spawner is empty.
    bool CanAddNewMultiplier() const override;
    /// Makes a level-0 multiplier in the first empty spawner, then charges for it and counts
    /// it. Nothing is charged when no multiplier could be made; one that cannot be paid for is
    /// taken back. True when one was bought.
    bool TryAddNewCoinMultiplier() override;
    /// While active: drops the subscribers of OnMultiplierMoved and OnActivated and stops the
    /// input. True when it was active.
    bool TryEndStage() override;

    /// Raised when the stage activates.
    engine::Event<> OnActivated;

    /// Drops its input subscription and its subscribers.
    void OnDestroy() override;

private:
    PlinkoCoinMultiplierSpawner* FirstEmptySpawner() const;

    bool isInitialized_ = false;
    bool isActive_ = false;
    engine::Ref<PlayerWallet> _wallet;
    engine::Subscription inputMoved_;
};

}  // namespace game
