#pragma once
// The level manager of the mini-game items: coins and container items along the runner stretch.
// It collects them as the player passes and adopts the coins containers drop.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/track/RunnerLevelManagerBase.h"

#include <vector>

namespace game {

class MiniGameItem;
class MiniGameItemBase;

/// Manager of the level's mini-game items (its direct children).
class MiniGameItemManager : public RunnerLevelManagerBase {
public:
    /// Scene value (no step reads it).
    bool discardMiniGameItemOnCollect = false;

    /// The level's mini-game items; collected ones stay listed.
    const std::vector<engine::Ref<MiniGameItemBase>>& MiniGameItems() const {
        return miniGameItems_;
    }

    /// Collects every item the player reached at chain distance d (coins at or behind d,
    /// other items within MiniGameItemExplosionDistance ahead), from the last item to the first.
    void MainPlayerDistanceUpdated(float d);
    /// Whether the item is collected at chain distance d.
    bool CanCollect(const MiniGameItemBase* item, float d) const;
    /// MiniGameItemBaseMaxValue, or its default with a warning when it is not above 0.
    static float ItemMaxValue();

    /// Raised for every item collected.
    engine::Event<MiniGameItemBase*> OnMiniGameItemCollected;

    /// Drops the subscribers.
    void OnDestroy() override;

protected:
    /// Collects the items, initialises each and adopts what their containers drop.
    void OnInitialize() override;
    /// Collects the items and places them on the road.
    void OnLevelRefresh(game::RunnerLevel* runnerLevel) override;

private:
    void CollectItems();
    void Item_OnMiniGameItemCreated(MiniGameItem* item);

    std::vector<engine::Ref<MiniGameItemBase>> miniGameItems_;
    engine::SubscriptionBag itemSubscriptions_;
};

}  // namespace game
