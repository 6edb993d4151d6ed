/*
 * Squashes the button through a scale factor: state changes set the target, and Update eases the
 * current factor toward it.
 */
#include "game/ui/GenericButton.h"

#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

void GenericButton::OnAwake() {
    // Later scales are multiples of this one, so it must be read before the first squash.
    startingScale_ = transform()->localScale();
}

void GenericButton::DoStateTransition(SelectionState state, bool instant) {
    SetSquashTarget(state, instant);
}

void GenericButton::SetSquashTarget(SelectionState state, bool instant) {
    targetFactor_ = state == SelectionState::Pressed ? kPressedScaleFactor : 1.0f;
    if (!instant) return;
    currentFactor_ = targetFactor_;
    ApplyScale();
}

void GenericButton::Update() {
    if (currentFactor_ == targetFactor_) return;
    // At 60 frames per second the step is about 0.33, so a press goes from 1 to about 0.973 in its
    // first frame; frames of 50 ms or more land at once.
    const float step = std::clamp(engine::Time::DeltaTime() * kSquashSpeed, 0.0f, 1.0f);
    currentFactor_ += (targetFactor_ - currentFactor_) * step;
    // Land exactly instead of creeping toward the target forever.
    if (std::abs(targetFactor_ - currentFactor_) < 1e-4f) currentFactor_ = targetFactor_;
    ApplyScale();
}

void GenericButton::ApplyScale() {
    transform()->SetLocalScale(startingScale_ * currentFactor_);
}

}  // namespace game
