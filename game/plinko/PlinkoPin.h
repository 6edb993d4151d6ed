#pragma once
// A pin of the Plinko board: whatever hits it makes it punch its scale, with a click and a light
// haptic. One punch runs at a time across all pins.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace game {

/// Pin feedback component.
class PlinkoPin final : public engine::Component {
public:
    /// Tween id shared by every pin's punch.
    static constexpr int PunchTweenId = 976;
    /// Seconds of a punch.
    static constexpr float PunchDuration = 0.4f;

    /// What the punch scales (this object when unset): a visual child keeps the collider out
    /// of the punch, so the physics shape is not rebuilt while it swings.
    engine::Ref<engine::Transform> punchTarget;
    /// The punch amount, local scale.
    glm::vec3 punch{0.2f, 0.2f, 0.2f};

    /// Completes every running pin punch (those pins snap back to scale 1), then punches this
    /// one, plays the click and the light haptic.
    void Punch();
    /// Punches on every collision.
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
