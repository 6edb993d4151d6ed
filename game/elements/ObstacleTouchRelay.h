#pragma once
// Sits on an obstacle's moving or turning part, where its trigger is, and hands the part's
// touches to the obstacle on its root.

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

/// Forwards trigger touches to the ObstacleBase among the parents.
class ObstacleTouchRelay : public engine::Component {
public:
    /// A touch of the part counts as a touch of the obstacle.
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
