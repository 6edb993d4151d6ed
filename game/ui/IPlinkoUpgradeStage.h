#pragma once
// What the Plinko panel needs of the Plinko upgrade stage (buying coin multipliers between
// the Plinko run and the finish): the price and availability of the next multiplier, the
// purchase, the end of the stage, and the event raised when a multiplier was moved. The
// stage component implements it.

#include "engine/core/Event.h"

namespace game {

/// The Plinko upgrade stage as the Plinko panel sees it.
class IPlinkoUpgradeStage {
public:
    virtual ~IPlinkoUpgradeStage() = default;

    /// True when the wallet can pay the next multiplier and a spawner is free.
    virtual bool CanAddNewMultiplier() const = 0;
    /// Price of the next multiplier, whole soft currency.
    virtual int GetNextMultiplierPrice() const = 0;
    /// Buys and places a multiplier when possible; true when one was added.
    virtual bool TryAddNewCoinMultiplier() = 0;
    /// Ends the stage (stops its input); true when it was running.
    virtual bool TryEndStage() = 0;
    /// Raised when the player moved a multiplier.
    engine::Event<> OnMultiplierMoved;
};

}  // namespace game
