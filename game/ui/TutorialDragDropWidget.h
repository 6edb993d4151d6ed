#pragma once
// A hand that presses, drags to a target and lets go, over and over, with a ring under the
// finger while it is down. Shown to say "drag this there".

#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace game {

/// Looping drag hint; runs while enabled.
class TutorialDragDropWidget final : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    TutorialDragDropWidget() { SetUpdateEventMask(engine::kUseLateUpdate); }
    /// The hand.
    engine::Ref<engine::Image> handImage;
    /// The ring under the finger.
    engine::Ref<engine::Image> tapImage;
    /// Where the hand drags to (followed while the hand moves, so layout changes are kept up with).
    engine::Ref<engine::Transform> dropTarget;
    /// Seconds of waiting per pass, split around the press, the move and the release.
    float pauseTime = 0.5f;
    /// Seconds of the press and of the release.
    float tapAnimationTime = 0.25f;
    /// Seconds of the drag.
    float moveAnimationTime = 0.5f;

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
