#include "game/elements/ObstacleTouchRelay.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/ObstacleBase.h"

namespace game {

void ObstacleTouchRelay::OnTriggerEnter(engine::Collider* other) {
    // The obstacle on this very object hears the touch itself.
    if (GetComponent<ObstacleBase>()) return;
    if (auto* obstacle = gameObject()->GetComponentInParent<ObstacleBase>()) obstacle->Touch(other);
}

}  // namespace game
