#include "game/track/RunnerLevel.h"

#include "game/elements/YearItemManager.h"

#include "game/track/EndingAreaBase.h"
#include "game/track/RoadManager.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace game {

RunnerLevelManagerBase* RunnerLevel::ChildManager(int childIndex) const {
    return transform()->GetChild(childIndex)->gameObject()->GetComponent<RunnerLevelManagerBase>();
}

std::vector<RunnerLevelManagerBase*> RunnerLevel::GetManagers() const {
    std::vector<RunnerLevelManagerBase*> managers;
    if (RoadManager* roads = roadManager.Get()) managers.push_back(roads);
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        RunnerLevelManagerBase* manager = ChildManager(i);
        if (!manager || dynamic_cast<RoadManager*>(manager)) continue;
        managers.push_back(manager);
    }
    return managers;
}

void RunnerLevel::Initialize() {
    RoadManager* roads = roadManager.Get();
    if (!roads) {
        engine::Log::Error(
            "RunnerLevel '{}': the level has no road manager; it cannot be initialised",
            gameObject()->name());
        return;
    }
    roadRebuilt_ = roads->OnRoadRebuilt.Subscribe(
        [this](float previous, float current) { RoadManager_OnRoadRebuilt(previous, current); });
    yearItemsDropped_.Clear();
    for (RunnerLevelManagerBase* manager : GetManagers()) {
        manager->Initialize(this);
        if (auto* years = dynamic_cast<YearItemManager*>(manager)) {
            yearItemsDropped_.Add(years->OnYearItemsDropped.Subscribe(
                [this](YearItemController* c, YearItem* item,
                       const std::vector<engine::Transform*>& droplets) {
                    OnYearItemsDropped(c, item, droplets);
                }));
        }
    }
    InitializeMiniGames();
    isInitialized_ = true;
}

void RunnerLevel::InitializeMiniGames() {
    allMiniGames_.clear();
    // Seam: once the mini-games land, collect every active MiniGameBase under the road
    // manager's object in hierarchy order, then with a = 0 for each: take the chain start s and
    // end e of its road (RoadManager::GetStartEndDistanceForRoad), Initialize() it,
    // Prepare(a, s, e), and set a = e. Until then a level has no mini-games.
}

MiniGameBase* RunnerLevel::GetMiniGameFromDistance(float) const {
    // Seam: the first of AllMiniGames with AffectedStartDistance <= distance <=
    // AffectedEndDistance, once the mini-games land; none exist before that.
    return nullptr;
}

void RunnerLevel::PlayEndingSequence(std::function<void()> callback) {
    RoadManager* roads = roadManager.Get();
    EndingAreaBase* ending = roads ? roads->EndingRoad() : nullptr;
    if (!ending) {
        if (callback) callback();
        return;
    }
    ending->StartEndingAnimation(std::move(callback));
}

void RunnerLevel::SetActiveState(bool isActive) {
    if (isActive_ == isActive) return;
    isActive_ = isActive;
    for (RunnerLevelManagerBase* manager : GetManagers()) manager->SetActiveState(isActive);
}

void RunnerLevel::RefreshLevel() {
    for (RunnerLevelManagerBase* manager : GetManagers()) manager->RefreshLevel(this);
}

void RunnerLevel::OnDestroy() {
    roadRebuilt_.Reset();
    yearItemsDropped_.Clear();
    OnYearItemsDropped.Clear();
}

}  // namespace game
