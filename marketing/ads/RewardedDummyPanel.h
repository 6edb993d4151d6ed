#pragma once
// The placeholder rewarded ad of the dummy ad platform. It comes up 1.5 s of game time after
// the request, like a real ad loading, then holds the game (time scale 0) under a dimmed
// full-screen overlay that takes every touch. A countdown in unscaled time runs; the get-reward
// button turns on when it ends, and the close button leaves at any time without the reward.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace VornGames::Marketing::Ads {

/// Full-screen placeholder rewarded ad.
class RewardedDummyPanel final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    RewardedDummyPanel() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Object name of the close button.
    static constexpr const char* kCloseButton = "CloseAdButton";
    /// Object name of the get-reward button.
    static constexpr const char* kGetRewardButton = "GetRewardButton";
    /// Seconds of game time between the request and the ad coming up.
    static constexpr float kShowDelay = 1.5f;

    /// The overlay's canvas group (visibility and input).
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// Leaves without the reward.
    engine::Ref<engine::Button> closeButton;
    /// Leaves with the reward, once the countdown is over.
    engine::Ref<engine::Button> getRewardButton;
    /// Shows the seconds left.
    engine::Ref<engine::Text> countdownText;
    /// Unscaled seconds the ad runs before the reward can be taken.
    float countdownDuration = 5.0f;

    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True while the ad is up.
    bool IsShown() const { return isShown_; }
    /// True between a request and the ad coming up.
    bool IsDelayingShowPanel() const { return _isDelayingShowPanel; }
    /// Unscaled seconds of the countdown left (0 once it is over).
    float RemainingSeconds() const { return remaining_; }

    /// Wires the two buttons.
    void Initialize();
    /// Brings the ad up after kShowDelay seconds of game time (nothing while a request is
    /// waiting or the ad is up).
    void ShowPanel();
    /// The close button: time scale 1, hidden, OnClosed(false).
    void CloseButtonClicked();
    /// The get-reward button: time scale 1, hidden, OnClosed(true).
    void GetRewardButtonClicked();

    /// Raised when the ad went up.
    engine::Event<> OnShown;
    /// Raised when the ad was closed, with whether the reward was earned.
    engine::Event<bool> OnClosed;

    /// Starts hidden.
    void Awake() override;
    /// Runs the countdown on unscaled time.
    void Update() override;
    /// Drops its subscriptions and subscribers.
    void OnDestroy() override;

private:
    void SetVisible(bool visible);
    void ShowNow();
    void Close(bool rewardEarned);
    void RefreshCountdown();

    bool isInitialized_ = false;
    bool isShown_ = false;
    bool _isDelayingShowPanel = false;
    float remaining_ = 0.0f;
    engine::Tween delayedShow_;
    engine::SubscriptionBag buttonClicks_;
};

}  // namespace VornGames::Marketing::Ads
