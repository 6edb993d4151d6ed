/*
 * Gathers the rows among its direct children and passes their landed droplets on to its own
 * listeners. Initialising collects, builds and subscribes to each row, while a level refresh
 * collects again and only updates placements, leaving items and their health alone.
 */
#include "game/elements/YearItemManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/YearItemController.h"
#include "game/track/RunnerLevelObjectTransform.h"

namespace game {

void YearItemManager::Collect() {
    YearItems.clear();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* row = t->GetChild(i)->gameObject()->GetComponent<YearItemController>())
            YearItems.emplace_back(row);
}

void YearItemManager::OnInitialize() {
    Collect();
    // Dropping the old handlers keeps a second initialisation from relaying each drop twice.
    rowSubscriptions_.Clear();
    for (auto& r : YearItems) {
        YearItemController* row = r.Get();
        if (!row) continue;
        row->Initialize();
        rowSubscriptions_.Add(row->OnYearItemsDropped.Subscribe(
            [this](YearItemController* c, YearItem* item,
                   const std::vector<engine::Transform*>& droplets) {
                OnYearItemsDropped(c, item, droplets);
            }));
    }
}

void YearItemManager::OnLevelRefresh(RunnerLevel*) {
    // The list is rebuilt, not appended to, so a row is never held twice.
    Collect();
    for (auto& r : YearItems)
        if (YearItemController* row = r.Get())
            if (RunnerLevelObjectTransform* p = row->GetRunnerLevelObjectTransform())
                p->UpdateTransform();
}

void YearItemManager::OnDestroy() {
    rowSubscriptions_.Clear();
    OnYearItemsDropped.Clear();
}

}  // namespace game
