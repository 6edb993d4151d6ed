#pragma once
// What a mini-game hands its collected coins to when it is activated (the Plinko board). The
// board implements it; the mini-game knows nothing else about it.

namespace game {

/// Receiver of a mini-game's coins.
class IMiniGameCoinReceiver {
public:
    virtual ~IMiniGameCoinReceiver() = default;
    /// Called once by the mini-game when it initialises.
    virtual void Initialize() = 0;
    /// Stores the number of coins handed over; returns the receiver for chaining.
    virtual IMiniGameCoinReceiver& SetCoinCount(int coinCount) = 0;
    /// Stores the active flag; true starts the receiver's stage. Returns the receiver.
    virtual IMiniGameCoinReceiver& SetActiveState(bool isActive) = 0;
};

}  // namespace game
