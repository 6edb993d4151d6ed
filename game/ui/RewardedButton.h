#pragma once
// The button that starts a rewarded ad. It is usable, and says so, only while it is switched
// on and the ads manager would accept a rewarded request now (initialised, not blocked,
// rewarded ads enabled, an ad ready and none under way); otherwise it is greyed out and reads
// "Ads Not\nReady". A shine sweeps over it while it is usable.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class UGUIShineEffect;

/// A rewarded-ad button.
class RewardedButton final : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    RewardedButton() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Label shown while no rewarded ad can be shown.
    static constexpr const char* kAdsNotReadyText = "Ads Not\nReady";

    /// Overlays shown while the button cannot be used.
    std::vector<engine::Ref<engine::GameObject>> disabledImages;
    /// The label.
    engine::Ref<engine::Text> buttonText;
    /// Shine over the button image, running while usable.
    engine::Ref<UGUIShineEffect> shinnyEffect;
    /// Highlight stripe moved across the button by the shine (optional).
    engine::Ref<engine::RectTransform> shineStripe;

    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True when the owner switched the button on.
    bool IsActive() const { return isActive_; }
    /// True when a press would start an ad: switched on and an ad can be shown.
    bool IsUsable() const { return usable_; }
    /// The button on the same object.
    engine::Button* Button() const;
    /// Whether the ads manager would accept a rewarded request now (false without one).
    static bool CanShowRewardedAd();

    /// Takes the label as the ready text, follows the ads manager's ready state and refreshes.
    void Initialize();
    /// Switches the button on or off, then refreshes.
    void SetActiveState(bool isActive);
    /// Replaces the ready text, then refreshes.
    void SetButtonText(const std::string& text);
    /// The ready text.
    const std::string& ReadyText() const { return _origButtonText; }
    /// Applies the usable state to the button, the overlays, the label and the shine.
    void Refresh();

    /// Refreshes when what the ads manager would accept changes (its pending request and start
    /// do not raise the ready event), and moves the shine stripe.
    void Update() override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool isInitialized_ = false;
    bool isActive_ = false;
    bool usable_ = false;
    bool lastCanShow_ = false;
    std::string _origButtonText;
    std::string _adsNotReadyText;
    engine::Subscription readyStateChanged_;
};

}  // namespace game
