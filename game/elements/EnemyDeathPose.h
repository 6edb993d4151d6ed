#pragma once
// Lays a standing enemy's figure down when it dies. A patrolling enemy's animation controller
// plays the death itself; a standing one switches its controller off at start, so without this
// its figure would stay upright after the killing hit.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Animator;
}

namespace game {

class EnemyBase;

/// Sits on the enemy's animated model, beside its animator.
class EnemyDeathPose : public engine::Component {
public:
    /// The animator trigger that plays the death pose.
    std::string dieTriggerKey = "Die";

    /// A patrolling enemy disables this; a standing one listens for its death.
    void Start() override;
    void OnDestroy() override;

private:
    void Enemy_OnDie(EnemyBase* enemy);

    engine::Subscription died_;
};

}  // namespace game
