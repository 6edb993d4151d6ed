/*
 * Gathers the obstacles among its direct children and reacts when one wears out. OnInitialize sets
 * each of them up and subscribes to its OnBeforeDestroyed; the handler then switches the object
 * off through a zero-length timer. OnLevelRefresh gathers the list again but only handles layout
 * and placement, with no set-up or subscriptions.
 */
#include "game/elements/ObstacleManager.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/TimerService.h"
#include "game/elements/ObstacleBase.h"
#include "game/elements/ObstacleSpeedBand.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <algorithm>

namespace game {

void ObstacleManager::Collect() {
    Obstacles.clear();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        auto* obstacle = t->GetChild(i)->gameObject()->GetComponent<ObstacleBase>();
        if (!obstacle) continue;
        const bool known = std::any_of(Obstacles.begin(), Obstacles.end(),
                                       [obstacle](const auto& o) { return o.Get() == obstacle; });
        if (!known) Obstacles.emplace_back(obstacle);
    }
}

void ObstacleManager::OnInitialize() {
    Collect();
    // Dropping the earlier subscriptions keeps a repeated set-up from delivering one wear-out
    // twice.
    obstacleSubscriptions_.Clear();
    for (auto& o : Obstacles) {
        ObstacleBase* obstacle = o.Get();
        if (!obstacle) continue;
        obstacle->Initialize();
        obstacleSubscriptions_.Add(obstacle->OnBeforeDestroyed.Subscribe(
            [this](ObstacleBase* worn) { Obstacle_OnBeforeDestroyed(worn); }));
    }
}

void ObstacleManager::Obstacle_OnBeforeDestroyed(ObstacleBase* obstacle) {
    if (!obstacle) return;
    // The wearing touch is still being delivered to the player (its knock-back); the obstacle
    // leaves the track once this frame's contacts are through.
    engine::Ref<engine::GameObject> object(obstacle->gameObject());
    // Captures a Ref by value because the object may be destroyed before the timer fires; the
    // check inside then skips it.
    auto deactivate = [object] {
        if (engine::GameObject* go = object.Get()) go->SetActive(false);
    };
    // Without a timer service the object is switched off at once, inside the event.
    if (auto* timers = engine::World::Service<engine::TimerService>())
        timers->Start(0.0f, deactivate);
    else
        deactivate();
}

void ObstacleManager::OnLevelRefresh(RunnerLevel*) {
    Collect();
    for (auto& o : Obstacles) {
        ObstacleBase* obstacle = o.Get();
        if (!obstacle) continue;
        // Layout hands the band's length and width to its placement component, so it goes before
        // the placement update shared by all kinds.
        if (auto* band = dynamic_cast<ObstacleSpeedBand*>(obstacle)) band->Layout();
        if (RunnerLevelObjectTransform* p = obstacle->GetRunnerLevelObjectTransform())
            p->UpdateTransform();
    }
}

void ObstacleManager::OnDestroy() {
    // The handlers capture this and must not outlive the manager.
    obstacleSubscriptions_.Clear();
}

}  // namespace game
