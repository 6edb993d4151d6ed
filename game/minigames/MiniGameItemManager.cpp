/*
 * Keeps the list of mini-game items under its transform and tests them against the player's
 * distance along the road. OnInitialize gathers and starts the placed items; coins dropped later
 * join through the item events once they have landed. Each distance update asks the items in reach
 * to be collected and announces those that agree. Collected items stay in the list and are skipped
 * by their own flag.
 */
#include "game/minigames/MiniGameItemManager.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/flow/GameConfigs.h"
#include "game/minigames/MiniGameItem.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <algorithm>
#include <cmath>

namespace game {
float MiniGameItemManager::ItemMaxValue() {
    const float value = GameConfigs::Live().MiniGameItemBaseMaxValue;
    // Zero, negative, NaN and infinite settings all fail this test and give way to the built-in
    // default.
    if (value > 0.0f && std::isfinite(value)) return value;
    const float fallback = GameConfigs().MiniGameItemBaseMaxValue;
    engine::Log::Warning(
        "MiniGameItemManager: MiniGameItemBaseMaxValue {} leaves items no room for progress; {} "
        "is used",
        value, fallback);
    return fallback;
}

// Rebuilds the list from direct children only; an item nested deeper is not found.
void MiniGameItemManager::CollectItems() {
    miniGameItems_.clear();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        auto* item = t->GetChild(i)->gameObject()->GetComponent<MiniGameItemBase>();
        if (!item) continue;
        if (std::none_of(miniGameItems_.begin(), miniGameItems_.end(),
                         [item](const auto& r) { return r.Get() == item; }))
            miniGameItems_.emplace_back(item);
    }
}

void MiniGameItemManager::OnInitialize() {
    CollectItems();
    // Old subscriptions go first, so initialising again does not deliver each dropped coin twice.
    itemSubscriptions_.Clear();
    const float maxValue = ItemMaxValue();
    // Walks a copy, so an item whose set-up changes the list cannot invalidate the loop.
    for (const auto& ref : std::vector<engine::Ref<MiniGameItemBase>>(miniGameItems_)) {
        MiniGameItemBase* item = ref.Get();
        if (!item) continue;
        item->Initialize(maxValue);
        if (auto* miniGameItem = dynamic_cast<MiniGameItem*>(item)) {
            itemSubscriptions_.Add(miniGameItem->OnMiniGameItemCreated.Subscribe(
                [this](MiniGameItem* created) { Item_OnMiniGameItemCreated(created); }));
        }
    }
}

// The list is rebuilt first, so children added or removed since the last pass are taken into
// account when placements are applied.
void MiniGameItemManager::OnLevelRefresh(game::RunnerLevel*) {
    CollectItems();
    for (const auto& ref : miniGameItems_)
        if (MiniGameItemBase* item = ref.Get())
            if (auto* placement = item->RunnerLevelObjectTransform()) placement->UpdateTransform();
}

// The coin was already initialised by the barrel that threw it, so it is only attached and listed.
// It may be listed already if a refresh ran during its jump, hence the duplicate check.
void MiniGameItemManager::Item_OnMiniGameItemCreated(MiniGameItem* item) {
    if (!item) return;
    item->transform()->SetParent(transform(), true);
    if (std::none_of(miniGameItems_.begin(), miniGameItems_.end(),
                     [item](const auto& r) { return r.Get() == item; }))
        miniGameItems_.emplace_back(item);
}

// A collectable item must be reached, while others respond a set distance ahead. If that distance
// were 5, a barrel item at 100 would respond from 95 and a coin at 100 only from 100.
bool MiniGameItemManager::CanCollect(const MiniGameItemBase* item, float d) const {
    if (!item || item->IsCollected()) return false;
    if (auto* miniGameItem = dynamic_cast<const MiniGameItem*>(item);
        miniGameItem && miniGameItem->CanBeCollected())
        return d >= item->RoadDistance();
    return item->RoadDistance() <= d + GameConfigs::Live().MiniGameItemExplosionDistance;
}

void MiniGameItemManager::MainPlayerDistanceUpdated(float d) {
    // By index from the end: a handler may add dropped coins to the list while it is walked.
    for (std::size_t i = miniGameItems_.size(); i-- > 0;) {
        // A handler may also shorten the list, which would leave this index past its end.
        if (i >= miniGameItems_.size()) continue;
        MiniGameItemBase* item = miniGameItems_[i].Get();
        if (!item || !CanCollect(item, d)) continue;
        // A container item answers false even when this call makes its barrel explode, so no
        // collection is announced for it.
        if (item->SetAsCollected()) OnMiniGameItemCollected(item);
    }
}

void MiniGameItemManager::OnDestroy() {
    itemSubscriptions_.Clear();
    OnMiniGameItemCollected.Clear();
}

}  // namespace game
