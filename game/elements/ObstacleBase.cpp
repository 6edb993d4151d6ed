/*
 * Carries the shared life of an obstacle: set-up, touches and wearing out. A trigger contact goes
 * through Touch to the health, whose death event raises OnBeforeDestroyed for listeners outside.
 * Kinds that wear out call SetUpHealth from their own OnInitialize.
 */
#include "game/elements/ObstacleBase.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/TagsAndLayers.h"
#include "game/player/HealthSystem.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <algorithm>

namespace game {

RunnerLevelObjectTransform* ObstacleBase::GetRunnerLevelObjectTransform() {
    if (!placement_) placement_ = GetComponent<RunnerLevelObjectTransform>();
    return placement_.Get();
}

void ObstacleBase::Initialize() {
    OnInitialize();
    // Set last, so IsInitialized is still false while OnInitialize runs for the first time.
    isInitialized_ = true;
}

void ObstacleBase::SetActiveState(bool activeState) {
    if (isActive_ == activeState) return;
    isActive_ = activeState;
    OnSetActiveState(activeState);
}

void ObstacleBase::SetUpHealth(HealthSystem* health) {
    if (!health) return;
    const GameConfigs* live = GameConfigs::Instance();
    const int hits = live ? live->ObstacleHitCount : GameConfigs().ObstacleHitCount;
    // At least 1 health, so a configured 0 still allows one touch. A count of 3 lasts three
    // touches of 1 each.
    health->Initialize(static_cast<float>(std::max(hits, 1)));
    becameDead_ = health->OnBecomeDead.Subscribe([this] { OnBeforeDestroyedMethod(); });
}

void ObstacleBase::Touch(engine::Collider* other) {
    if (!other || other->gameObject()->layer() != TagsAndLayers::MainPlayerLayerIndex()) return;
    if (HealthSystem* health = Health()) health->TakeDamage(1.0f);
}

void ObstacleBase::OnTriggerEnter(engine::Collider* other) {
    Touch(other);
}

void ObstacleBase::OnBeforeDestroyedMethod() {
    OnBeforeDestroyed(this);
}

void ObstacleBase::OnDestroy() {
    becameDead_.Reset();
    OnBeforeDestroyed.Clear();
}

}  // namespace game
