#pragma once
// The placeholder interstitial of the dummy ad platform: a dimmed full-screen overlay that
// takes every touch, a title saying it is a placeholder, and a close button that turns on when
// a countdown in unscaled time has run out (game time is frozen while the panel shows).

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace VornGames::Marketing::Ads {

/// Full-screen placeholder interstitial.
class InterstitialDummyPanel final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    InterstitialDummyPanel() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Object name of the close button.
    static constexpr const char* kCloseButton = "CloseAdButton";

    /// The overlay's canvas group (visibility and input).
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// Closes the ad once the countdown is over.
    engine::Ref<engine::Button> closeButton;
    /// Shows the seconds left.
    engine::Ref<engine::Text> countdownText;
    /// Unscaled seconds before the ad can be closed.
    float countdownDuration = 3.0f;

    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True while the ad is up.
    bool IsShown() const { return isShown_; }
    /// Unscaled seconds of the countdown left (0 once it is over).
    float RemainingSeconds() const { return remaining_; }

    /// Wires the close button.
    void Initialize();
    /// Shows the ad (nothing when it is up already): time scale 0, visible, OnShown.
    void ShowPanel();
    /// The close button: time scale 1, hidden, OnClosed (nothing when the ad is not up).
    void CloseButtonClicked();

    /// Raised when the ad went up.
    engine::Event<> OnShown;
    /// Raised when the ad was closed.
    engine::Event<> OnClosed;

    /// Starts hidden.
    void Awake() override;
    /// Runs the countdown on unscaled time.
    void Update() override;
    /// Drops its subscriptions and subscribers.
    void OnDestroy() override;

private:
    void SetVisible(bool visible);
    void RefreshCountdown();

    bool isInitialized_ = false;
    bool isShown_ = false;
    float remaining_ = 0.0f;
    engine::Subscription closeClicked_;
};

}  // namespace VornGames::Marketing::Ads
