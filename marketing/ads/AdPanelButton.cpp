/*
 * Shrinks a button while it is pressed: DoStateTransition picks the target factor and Update eases
 * the scale there on unscaled time, relative to the scale captured in OnAwake.
 */
#include "marketing/ads/AdPanelButton.h"

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace VornGames::Marketing::Ads {

void AdPanelButton::OnAwake() {
    startingScale_ = transform()->localScale();
}

void AdPanelButton::DoStateTransition(SelectionState state, bool instant) {
    engine::Button::DoStateTransition(state, instant);
    targetFactor_ = state == SelectionState::Pressed ? kPressedScaleFactor : 1.0f;
    if (!instant) return;
    currentFactor_ = targetFactor_;
    transform()->SetLocalScale(startingScale_ * currentFactor_);
}

void AdPanelButton::Update() {
    if (currentFactor_ == targetFactor_) return;
    // A frame of 0.016 s covers 0.32 of the gap, so 1.0 moves to 0.9744 on its way to 0.92.
    const float step = std::clamp(engine::Time::UnscaledDeltaTime() * kSquashSpeed, 0.0f, 1.0f);
    currentFactor_ += (targetFactor_ - currentFactor_) * step;
    // Snaps the last sliver, so the equality test above can end the easing.
    if (std::abs(targetFactor_ - currentFactor_) < 1e-4f) currentFactor_ = targetFactor_;
    transform()->SetLocalScale(startingScale_ * currentFactor_);
}

}  // namespace VornGames::Marketing::Ads
