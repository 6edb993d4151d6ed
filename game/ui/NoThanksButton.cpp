/*
 * Plays a delayed alpha fade on a canvas group and makes the group interactable only at the end.
 * PlayFadeIn hides the group and records the start time; Update then works out the alpha from the
 * clock until the fade completes.
 */
#include "game/ui/NoThanksButton.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <limits>

namespace game {

engine::Button* NoThanksButton::Button() const {
    return GetComponent<engine::Button>();
}

void NoThanksButton::OnAwake() {
    // The limit is the smallest positive normal float, so a zero or negative duration counts as no
    // fade.
    if (fadeInDuration <= std::numeric_limits<float>::min()) return;
    if (engine::CanvasGroup* group = parentCanvasGroup.Get()) {
        group->SetAlpha(0.0f);
        group->SetInteractable(false);
    }
}

void NoThanksButton::OnEnable() {
    engine::UIBehaviour::OnEnable();
    if (playFadeInOnEnable) PlayFadeIn();
}

void NoThanksButton::PlayFadeIn() {
    if (engine::CanvasGroup* group = parentCanvasGroup.Get()) {
        group->SetAlpha(0.0f);
        group->SetInteractable(false);
    }
    isFadeInAnimationActive = true;
    fadeInAnimationStartTime = engine::Time::Current().time;
}

void NoThanksButton::Update() {
    if (!isFadeInAnimationActive) return;
    engine::CanvasGroup* group = parentCanvasGroup.Get();
    // Negative during the delay, which the clamp turns into alpha 0. With delay 1 and duration 1,
    // 1.5 seconds after the start give elapsed 0.5 and alpha 0.5.
    const double elapsed = engine::Time::Current().time - fadeInAnimationStartTime - fadeInDelay;
    // A zero duration shows the button at once when the delay is over.
    const float t = fadeInDuration > 0.0f ? static_cast<float>(elapsed / fadeInDuration)
                                          : (elapsed >= 0.0 ? 1.0f : 0.0f);
    if (group) group->SetAlpha(std::clamp(t, 0.0f, 1.0f));
    if (t < 1.0f) return;
    if (group) group->SetInteractable(true);
    isFadeInAnimationActive = false;
}

void NoThanksButton::OnDestroy() {
    if (engine::Button* button = Button()) button->onClick.Clear();
}

}  // namespace game
