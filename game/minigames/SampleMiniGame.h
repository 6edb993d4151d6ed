#pragma once
// The mini-game the levels use: its consume station fills a coin holder, and when the player
// arrives the holder's coins go to the connected receiver (the Plinko board).

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/minigames/MiniGameBase.h"

namespace engine {
class TextMesh3D;
}

namespace game {

class IMiniGameCoinReceiver;
class MiniGameCoinHolder;

/// Coin-collecting mini-game.
class SampleMiniGame : public MiniGameBase {
public:
    /// The receiver of the coins: a component that implements IMiniGameCoinReceiver (the
    /// Plinko board), or none.
    engine::Ref<engine::Component> connectedPlinko;
    /// Counts the consumed coins.
    engine::Ref<MiniGameCoinHolder> miniGameCoinHolder;
    /// Scene text (no step reads it).
    engine::Ref<engine::TextMesh3D> coinCountText;

    /// The connected receiver, or null.
    IMiniGameCoinReceiver* ConnectedPlinko() const;
    /// Connects a receiver (a component implementing IMiniGameCoinReceiver; null disconnects).
    void SetConnectedPlinko(engine::Component* receiver);
    /// Coins handed over at activation (0 before).
    int HandedOverCoinCount() const { return handedOverCoinCount_; }

    /// Raised once, at activation, with the coins handed over (also without a receiver).
    engine::Event<SampleMiniGame*, int> OnCoinsHandedOver;

    /// Drops the subscribers.
    void OnDestroy() override;

protected:
    /// Initialises the coin holder, then the connected receiver.
    void OnInitialize() override;
    /// Nothing.
    void OnItemCollected(MiniGameItemBase* item) override;
    /// Brings the items still on the belt into the holder, takes the holder's count, hands it
    /// to the receiver and makes the receiver active.
    void OnActivateMiniGame() override;

private:
    int handedOverCoinCount_ = 0;
};

}  // namespace game
