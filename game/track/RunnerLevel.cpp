/*
 * Brings a level up in dependency order and then passes state changes and refreshes on to its
 * managers. Initialize starts with the road manager, continues with the managers on the direct
 * children and ends with the mini-games, whose ranges are read from the road chain. Year item
 * drops are forwarded through the level's own event, so listeners need not know the manager. The
 * manager list is gathered anew for each pass, whereas the mini-game list is kept from
 * initialisation and serves the distance lookups.
 */
#include "game/track/RunnerLevel.h"

#include "game/elements/YearItemManager.h"
#include "game/minigames/MiniGameBase.h"
#include "game/minigames/MiniGameItemBase.h"
#include "game/minigames/MiniGameItemManager.h"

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
        // The assigned road manager is already at the front, so skipping road managers here keeps
        // it from being initialised twice.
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
        // Leaving here keeps IsInitialized false, and no manager or mini-game has been touched
        // yet.
        return;
    }
    roadRebuilt_ = roads->OnRoadRebuilt.Subscribe(
        [this](float previous, float current) { RoadManager_OnRoadRebuilt(previous, current); });
    // Old subscriptions go first, so that running Initialize again does not forward each drop
    // twice.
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
    // Comes after the manager loop because the mini-games' start and end distances are asked of
    // the road manager, which must be initialised by then.
    InitializeMiniGames();
    isInitialized_ = true;
}

void RunnerLevel::InitializeMiniGames() {
    allMiniGames_.clear();
    RoadManager* roads = roadManager.Get();
    if (!roads) return;
    for (MiniGameBase* miniGame : roads->gameObject()->GetComponentsInChildren<MiniGameBase>(false))
        allMiniGames_.emplace_back(miniGame);
    float affectedStart = 0.0f;
    for (const auto& ref : allMiniGames_) {
        MiniGameBase* miniGame = ref.Get();
        float start = 0.0f;
        float end = 0.0f;
        RoadBase* road = miniGame->road.Get();
        // Without an assigned road, a mini-game that sits on a road piece itself uses that piece.
        if (!road) road = miniGame->GetComponent<RoadBase>();
        if (!road) {
            engine::Log::Error("RunnerLevel '{}': mini-game '{}' has no road; it is left out",
                               gameObject()->name(), miniGame->gameObject()->name());
            // The skipped mini-game stays in the list but is neither initialised nor prepared, and
            // affectedStart does not advance.
            continue;
        }
        roads->GetStartEndDistanceForRoad(road, start, end);
        miniGame->Initialize();
        // Each mini-game also receives the end of the one prepared before it. With roads at 40 to
        // 60 and 100 to 130, the calls are (0, 40, 60) and (60, 100, 130), so hierarchy order
        // should follow the chain.
        miniGame->Prepare(affectedStart, start, end);
        affectedStart = end;
    }
    WarnAboutItemsOutsideMiniGames();
}

void RunnerLevel::WarnAboutItemsOutsideMiniGames() {
    // The player can still collect such an item, but no belt takes it anywhere: a designer
    // wants to hear about it rather than find it out in play.
    auto* items = GetManager<MiniGameItemManager>();
    if (!items) return;
    for (const auto& ref : items->MiniGameItems()) {
        const MiniGameItemBase* item = ref.Get();
        if (!item) continue;
        const float d = item->RoadDistance();
        if (GetMiniGameFromDistance(d)) continue;
        engine::Log::Warning(
            "RunnerLevel '{}': mini-game item '{}' at distance {} lies outside every mini-game's "
            "range; what it gives reaches no mini-game",
            gameObject()->name(), item->gameObject()->name(), d);
    }
}

MiniGameBase* RunnerLevel::GetMiniGameFromDistance(float distance) const {
    // The first match in hierarchy order wins if ranges overlap; destroyed mini-games are passed
    // over.
    for (const auto& ref : allMiniGames_)
        if (MiniGameBase* miniGame = ref.Get();
            miniGame && miniGame->IsDistanceWithinAffectedRange(distance))
            return miniGame;
    return nullptr;
}

void RunnerLevel::PlayEndingSequence(std::function<void()> callback) {
    RoadManager* roads = roadManager.Get();
    EndingAreaBase* ending = roads ? roads->EndingRoad() : nullptr;
    if (!ending) {
        // Without an ending area the callback runs before this method returns, so callers must be
        // ready for it at once.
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
