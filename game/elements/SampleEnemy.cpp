#include "game/elements/SampleEnemy.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/flow/TagsAndLayers.h"

namespace game {

void SampleEnemy::OnTriggerEnter(engine::Collider* other) {
    if (!touchesEnabled_ || !other ||
        other->gameObject()->layer() != TagsAndLayers::MainPlayerLayerIndex())
        return;
    TakeDamage(1.0f);
}

void SampleEnemy::OnDestroy() {
    EnemyBase::OnDestroy();
    // Touches arriving while the object is torn down hit nothing.
    touchesEnabled_ = false;
}

}  // namespace game
