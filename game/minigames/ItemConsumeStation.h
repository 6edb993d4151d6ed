#pragma once
// The station at the end of a mini-game's conveyor belt: takes each item that arrives and throws
// it into the mini-game's coin holder.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class ConveyorBelt;
class MiniGameBase;
class MiniGameItemBase;

/// Consume station of a mini-game.
class ItemConsumeStation : public engine::Component {
public:
    /// Scene value (no step reads it).
    engine::Ref<engine::Transform> consumePoint;
    /// The belt that brings the items.
    engine::Ref<ConveyorBelt> conveyorBelt;
    /// Scene value (no step reads it).
    float consumeDuration = 0.2f;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Scene list (no step fills it).
    const std::vector<engine::Ref<MiniGameItemBase>>& CollectedItems() const {
        return collectedItems_;
    }
    /// The owning mini-game.
    MiniGameBase* ConnectedMiniGame() const { return _connectedMiniGame.Get(); }
    /// Coins of the items pushed onto the belt and not consumed yet.
    int PendingCoinCount() const;

    /// Links the mini-game, initialises the belt and listens to its arrivals.
    void Initialize(MiniGameBase* miniGame);
    /// Sets the belt's length.
    void SetConveyorBeltLength(float beltLength);
    /// Puts a picked-up item on the belt (sound "Coin"); without a belt it is consumed at once.
    void PushMiniGameItemToConveyorBelt(MiniGameItemBase* item);
    /// Brings every item still on the belt to the station now, so each is consumed before the
    /// mini-game takes its count.
    void CompleteTransportation();

    /// Raised after an item's coins went into the holder.
    engine::Event<MiniGameItemBase*> OnMiniGameItemConsumed;

    /// Drops the subscribers and the belt subscription.
    void OnDestroy() override;

private:
    void ConveyorBelt_OnMiniGameItemTransportationCompleted(MiniGameItemBase* item);

    engine::Ref<MiniGameBase> _connectedMiniGame;
    std::vector<engine::Ref<MiniGameItemBase>> collectedItems_;
    std::vector<engine::Ref<MiniGameItemBase>> inTransit_;
    engine::Subscription beltCompleted_;
    bool isInitialized_ = false;
};

}  // namespace game
