#pragma once
// A test enemy: its hooks do nothing, and the main player's touch counts as a hit of 1.

#include "game/elements/EnemyBase.h"

namespace engine {
class Collider;
}

namespace game {

/// An enemy the player wears down by touching it.
class SampleEnemy : public EnemyBase {
public:
    /// A collider on the main player's layer entering its trigger deals 1 damage.
    void OnTriggerEnter(engine::Collider* other) override;
    /// Also stops counting touches.
    void OnDestroy() override;

protected:
    void OnInitialize() override {}
    void OnHealthUpdate(float) override {}
    void OnActiveStateChange(bool) override {}

private:
    bool touchesEnabled_ = true;
};

}  // namespace game
