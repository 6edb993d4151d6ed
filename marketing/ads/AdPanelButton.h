#pragma once
// The button of the placeholder ad panels. It squashes while pressed like the game's buttons,
// but on unscaled time: the panels show while the game's time scale is 0, and a squash on game
// time would freeze half-way.

#include "engine/ui/Button.h"

#include <glm/vec3.hpp>

namespace VornGames::Marketing::Ads {

/// A push button with a press squash that runs on unscaled time.
class AdPanelButton final : public engine::Button {
public:
    /// Asks for the per-frame callbacks it overrides.
    AdPanelButton() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Scale factor while pressed.
    static constexpr float kPressedScaleFactor = 0.92f;
    /// Fraction of the remaining way the factor moves per unscaled second (clamped to 1).
    static constexpr float kSquashSpeed = 20.0f;

    /// The factor the scale has now.
    float CurrentScaleFactor() const { return currentFactor_; }

    /// Eases the scale toward its target on unscaled time.
    void Update() override;

protected:
    void OnAwake() override;
    /// Sets the squash target; the colour tint of a plain button still runs.
    void DoStateTransition(SelectionState state, bool instant) override;

private:
    glm::vec3 startingScale_{1.0f};
    float targetFactor_ = 1.0f;
    float currentFactor_ = 1.0f;
};

}  // namespace VornGames::Marketing::Ads
