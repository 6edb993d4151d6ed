#pragma once
// A button that squashes while pressed instead of tinting: its scale eases to 92 % of the
// starting scale while held and back when let go.

#include "engine/ui/Button.h"

#include <glm/vec3.hpp>

namespace game {

/// Button with a press squash.
class GenericButton : public engine::Button {
public:
    /// Asks for the per-frame callbacks it overrides.
    GenericButton() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Scale factor while pressed.
    static constexpr float kPressedScaleFactor = 0.92f;
    /// Fraction of the remaining way the factor moves per second of frame time (clamped to 1).
    static constexpr float kSquashSpeed = 20.0f;

    /// The factor the scale is easing toward (kPressedScaleFactor while pressed, else 1).
    float TargetScaleFactor() const { return targetFactor_; }
    /// The factor the scale has now.
    float CurrentScaleFactor() const { return currentFactor_; }
    /// The scale the button had when it was created.
    const glm::vec3& StartingScale() const { return startingScale_; }

    /// Eases the scale toward the target factor.
    void Update() override;

protected:
    void OnAwake() override;
    /// Sets the squash target; replaces the colour transition of a plain button.
    void DoStateTransition(SelectionState state, bool instant) override;
    /// Sets the squash target (and jumps there when instant), without any colour change.
    void SetSquashTarget(SelectionState state, bool instant);

private:
    void ApplyScale();

    glm::vec3 startingScale_{1.0f};
    float targetFactor_ = 1.0f;
    float currentFactor_ = 1.0f;
};

}  // namespace game
