#pragma once
// The decline button of an offer: it stays invisible for a moment, then fades in, and can only
// be pressed once fully shown, so a player does not skip an offer by accident.

#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace game {

/// Delayed fade-in of a decline button.
class NoThanksButton final : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    NoThanksButton() { SetUpdateEventMask(engine::kUseUpdate); }
    /// The group that fades (the button's own or a parent's).
    engine::Ref<engine::CanvasGroup> parentCanvasGroup;
    /// Start the fade each time the object is enabled.
    bool playFadeInOnEnable = false;
    /// Seconds of game time before the fade starts.
    float fadeInDelay = 1.0f;
    /// Seconds of game time the fade takes.
    float fadeInDuration = 1.0f;

    /// The button on the same object.
    engine::Button* Button() const;
    /// True while fading in.
    bool IsFadeInAnimationActive() const { return isFadeInAnimationActive; }

    /// Invisible and not usable, and the fade starts now.
    void PlayFadeIn();

    /// The fade.
    void Update() override;

protected:
    /// Starts invisible when there is a fade.
    void OnAwake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool isFadeInAnimationActive = false;
    double fadeInAnimationStartTime = 0.0;
};

}  // namespace game
