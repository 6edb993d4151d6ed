#pragma once
// The root component of a level: its road chain and level managers, initialised in a fixed
// order, found by type, and the level's ending sequence.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/track/RunnerLevelManagerBase.h"

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace game {

class RoadManager;
class MiniGameBase;
class YearItemController;
class YearItem;

/// A level. Its managers are components on direct children of its object.
class RunnerLevel : public engine::Component {
public:
    /// The level's road chain (required: initialisation starts with it).
    engine::Ref<RoadManager> roadManager;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// The level's active flag.
    bool IsActive() const { return isActive_; }
    /// The mini-games found at initialisation, in hierarchy order.
    const std::vector<engine::Ref<MiniGameBase>>& AllMiniGames() const { return allMiniGames_; }

    /// Forwarded from the year item manager when a year item drops its droplets.
    engine::Event<YearItemController*, YearItem*, const std::vector<engine::Transform*>&>
        OnYearItemsDropped;

    /// Initialises the road manager, then every other manager in child order, then the
    /// mini-games; called by the level sequence right after the level is built.
    void Initialize();
    /// The level's manager of kind T, or null when it has none. Found answers are cached.
    template <typename T>
    T* GetManager();
    /// The managers in initialisation order: the road manager, then the first manager of every
    /// direct child (road managers skipped).
    std::vector<RunnerLevelManagerBase*> GetManagers() const;
    /// The first mini-game whose affected range holds the chain distance, or null.
    MiniGameBase* GetMiniGameFromDistance(float distance) const;
    /// Starts the ending area's ending animation with the callback, or runs the callback now
    /// when the chain has no ending area.
    void PlayEndingSequence(std::function<void()> callback);
    /// When the value changes: stores it and brings every manager's flag in line.
    void SetActiveState(bool isActive);
    /// Runs every manager's OnLevelRefresh: re-collects and re-places the level's content.
    void RefreshLevel();

    /// Drops the subscribers of OnYearItemsDropped.
    void OnDestroy() override;

private:
    void InitializeMiniGames();
    void WarnAboutItemsOutsideMiniGames();
    RunnerLevelManagerBase* ChildManager(int childIndex) const;
    void RoadManager_OnRoadRebuilt(float previousLength, float currentLength) {}

    std::unordered_map<std::type_index, engine::Ref<RunnerLevelManagerBase>> AllManagersTable;
    std::vector<engine::Ref<MiniGameBase>> allMiniGames_;
    engine::Subscription roadRebuilt_;
    engine::SubscriptionBag yearItemsDropped_;
    bool isInitialized_ = false;
    bool isActive_ = false;
};

template <typename T>
T* RunnerLevel::GetManager() {
    static_assert(std::is_base_of_v<RunnerLevelManagerBase, T>);
    if (auto it = AllManagersTable.find(typeid(T)); it != AllManagersTable.end())
        if (RunnerLevelManagerBase* cached = it->second.Get()) return static_cast<T*>(cached);
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        if (T* manager = dynamic_cast<T*>(ChildManager(i))) {
            AllManagersTable[typeid(T)] = manager;
            return manager;
        }
    }
    return nullptr;
}

}  // namespace game
