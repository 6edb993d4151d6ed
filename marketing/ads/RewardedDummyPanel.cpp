#include "marketing/ads/RewardedDummyPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace VornGames::Marketing::Ads {

void RewardedDummyPanel::Awake() {
    SetVisible(false);
}

void RewardedDummyPanel::Initialize() {
    // Hidden again here too: a panel built on an active object woke before its group was set.
    if (!isShown_) SetVisible(false);
    buttonClicks_.Clear();
    if (engine::Button* button = closeButton.Get())
        buttonClicks_.Add(button->onClick.Subscribe([this] { CloseButtonClicked(); }));
    if (engine::Button* button = getRewardButton.Get())
        buttonClicks_.Add(button->onClick.Subscribe([this] { GetRewardButtonClicked(); }));
    isInitialized_ = true;
}

void RewardedDummyPanel::SetVisible(bool visible) {
    isShown_ = visible;
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(visible ? 1.0f : 0.0f);
        group->SetInteractable(visible);
        group->SetBlocksRaycasts(visible);
    }
}

void RewardedDummyPanel::ShowPanel() {
    if (_isDelayingShowPanel || isShown_) return;
    _isDelayingShowPanel = true;
    // Game time, like an ad that loads while the game still runs; the panel's object owns it.
    delayedShow_ = engine::Tweens::DelayedCall(
                       kShowDelay, [this] { ShowNow(); },
                       /*ignoreTimeScale=*/false)
                       .SetLink(gameObject());
}

void RewardedDummyPanel::ShowNow() {
    engine::Time::Current().timeScale = 0.0f;
    _isDelayingShowPanel = false;
    remaining_ = std::max(0.0f, countdownDuration);
    SetVisible(true);
    RefreshCountdown();
    OnShown();
}

void RewardedDummyPanel::CloseButtonClicked() {
    Close(false);
}

void RewardedDummyPanel::GetRewardButtonClicked() {
    // The button is off during the countdown; a click that still arrives earns nothing early.
    if (remaining_ > 0.0f) return;
    Close(true);
}

void RewardedDummyPanel::Close(bool rewardEarned) {
    // A second click in the same frame, or one on a hidden panel, must not end the show twice.
    if (!isShown_) return;
    engine::Time::Current().timeScale = 1.0f;
    SetVisible(false);
    OnClosed(rewardEarned);
}

void RewardedDummyPanel::Update() {
    if (!isShown_ || remaining_ <= 0.0f) return;
    remaining_ = std::max(0.0f, remaining_ - engine::Time::UnscaledDeltaTime());
    RefreshCountdown();
}

void RewardedDummyPanel::RefreshCountdown() {
    if (engine::Button* button = getRewardButton.Get()) button->SetInteractable(remaining_ <= 0.0f);
    if (engine::Text* text = countdownText.Get())
        text->SetText(remaining_ > 0.0f
                          ? fmt::format("Reward in {0}", static_cast<int>(std::ceil(remaining_)))
                          : std::string("Reward ready!"));
}

void RewardedDummyPanel::OnDestroy() {
    delayedShow_.Kill();
    buttonClicks_.Clear();
    OnShown.Clear();
    OnClosed.Clear();
}

}  // namespace VornGames::Marketing::Ads
