#pragma once
// The level manager of the year item rows: initialises them and relays their drops.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/track/RunnerLevelManagerBase.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class YearItemController;
class YearItem;

/// Holds the level's year item rows as its direct children.
class YearItemManager : public RunnerLevelManagerBase {
public:
    /// The rows found by the last collect, in child order.
    std::vector<engine::Ref<YearItemController>> YearItems;

    /// Relayed from every row when an item's droplets have landed.
    engine::Event<YearItemController*, YearItem*, const std::vector<engine::Transform*>&>
        OnYearItemsDropped;

    void OnDestroy() override;

protected:
    /// Collects the rows, initialises each and relays its drops.
    void OnInitialize() override;
    /// Collects the rows and re-places each on the road.
    void OnLevelRefresh(RunnerLevel* runnerLevel) override;

private:
    void Collect();

    engine::SubscriptionBag rowSubscriptions_;
};

}  // namespace game
