#pragma once
// A hand that taps over and over: it presses down, and a ring bursts out from under it and
// fades. Shown to say "tap here".

#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Image;
}

namespace game {

/// Looping tap hint; runs while enabled.
class TutorialTapWidget final : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    TutorialTapWidget() { SetUpdateEventMask(engine::kUseLateUpdate); }
    /// The hand.
    engine::Ref<engine::Image> handImage;
    /// The ring under the hand.
    engine::Ref<engine::Image> tapImage;
    /// Seconds between two taps.
    float pauseTime = 0.25f;
    /// Seconds of one press and release.
    float animationTime = 0.5f;

    /// True while the loop runs.
    bool IsAnimating() const { return sequence_.IsActive(); }

    void LateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Sequence sequence_;
};

}  // namespace game
