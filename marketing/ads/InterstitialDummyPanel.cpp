/*
 * Runs the placeholder interstitial as a cycle: ShowPanel freezes the game and starts a countdown,
 * Update runs it down on unscaled time, and the close button, unlocked at zero, unfreezes the game
 * and ends the show. Initialize must have connected the button, or no click reaches the panel.
 */
#include "marketing/ads/InterstitialDummyPanel.h"

#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace VornGames::Marketing::Ads {

void InterstitialDummyPanel::Awake() {
    SetVisible(false);
}

void InterstitialDummyPanel::Initialize() {
    // Hidden again here too: a panel built on an active object woke before its group was set.
    if (!isShown_) SetVisible(false);
    // Dropped first, so repeated calls leave a single click handler.
    closeClicked_.Reset();
    if (engine::Button* button = closeButton.Get())
        closeClicked_ = button->onClick.Subscribe([this] { CloseButtonClicked(); });
    isInitialized_ = true;
}

void InterstitialDummyPanel::SetVisible(bool visible) {
    isShown_ = visible;
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(visible ? 1.0f : 0.0f);
        group->SetInteractable(visible);
        group->SetBlocksRaycasts(visible);
    }
}

void InterstitialDummyPanel::ShowPanel() {
    if (isShown_) return;
    engine::Time::Current().timeScale = 0.0f;
    // A negative duration counts as zero, which makes the ad closable at once.
    remaining_ = std::max(0.0f, countdownDuration);
    SetVisible(true);
    RefreshCountdown();
    OnShown();
}

void InterstitialDummyPanel::CloseButtonClicked() {
    if (!isShown_) return;
    engine::Time::Current().timeScale = 1.0f;
    // Hidden before OnClosed, so a listener may call ShowPanel again without being turned away by
    // the isShown_ check.
    SetVisible(false);
    OnClosed();
}

void InterstitialDummyPanel::Update() {
    if (!isShown_ || remaining_ <= 0.0f) return;
    remaining_ = std::max(0.0f, remaining_ - engine::Time::UnscaledDeltaTime());
    RefreshCountdown();
}

void InterstitialDummyPanel::RefreshCountdown() {
    if (engine::Button* button = closeButton.Get()) button->SetInteractable(remaining_ <= 0.0f);
    // Rounding up keeps the number from reaching 0 early: 2.1 seconds left reads 3, and 0.4 reads
    // 1.
    if (engine::Text* text = countdownText.Get())
        text->SetText(remaining_ > 0.0f
                          ? fmt::format("Close in {0}", static_cast<int>(std::ceil(remaining_)))
                          : std::string("You can close the ad"));
}

void InterstitialDummyPanel::OnDestroy() {
    closeClicked_.Reset();
    OnShown.Clear();
    OnClosed.Clear();
}

}  // namespace VornGames::Marketing::Ads
