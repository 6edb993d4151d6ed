/*
 * Waits for the death of the enemy found among the parents and then fires the animator trigger
 * once; both the death handler and destruction drop the subscription, whose callback captures this
 * component.
 */
#include "game/elements/EnemyDeathPose.h"

#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/elements/EnemyBase.h"

namespace game {

void EnemyDeathPose::Start() {
    EnemyBase* enemy = gameObject()->GetComponentInParent<EnemyBase>();
    if (!enemy || enemy->IsMovingObj()) {
        SetEnabled(false);
        return;
    }
    died_ = enemy->OnDie.Subscribe([this](EnemyBase* e) { Enemy_OnDie(e); });
}

void EnemyDeathPose::Enemy_OnDie(EnemyBase*) {
    died_.Reset();
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger(dieTriggerKey);
}

void EnemyDeathPose::OnDestroy() {
    died_.Reset();
}

}  // namespace game
