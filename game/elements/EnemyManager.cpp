/*
 * Gathers the enemies among the direct children, initialises them and passes each death on through
 * OnEnemyDied. Both initialisation and a level refresh rebuild the list, but a refresh only places
 * the enemies on the road again.
 */
#include "game/elements/EnemyManager.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/EnemyBase.h"
#include "game/track/RunnerLevelObjectTransform.h"

namespace game {

void EnemyManager::Collect() {
    // Emptied first so that a repeated collect does not list an enemy twice; grandchildren are not
    // searched.
    Enemies.clear();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* enemy = t->GetChild(i)->gameObject()->GetComponent<EnemyBase>())
            Enemies.emplace_back(enemy);
}

void EnemyManager::OnInitialize() {
    Collect();
    // Drops the relays of an earlier run, which would otherwise report each death twice.
    enemySubscriptions_.Clear();
    for (auto& e : Enemies) {
        EnemyBase* enemy = e.Get();
        if (!enemy) continue;
        enemy->Initialize();
        // An enemy dies once (its health guards that), so one relay per enemy is enough.
        enemySubscriptions_.Add(
            enemy->OnDie.Subscribe([this](EnemyBase* dead) { OnEnemyDied(dead); }));
    }
}

void EnemyManager::OnLevelRefresh(RunnerLevel*) {
    Collect();
    for (auto& e : Enemies)
        if (EnemyBase* enemy = e.Get())
            if (RunnerLevelObjectTransform* p = enemy->GetRunnerLevelObjectTransform())
                p->UpdateTransform();
}

void EnemyManager::OnDestroy() {
    enemySubscriptions_.Clear();
    OnEnemyDied.Clear();
}

}  // namespace game
