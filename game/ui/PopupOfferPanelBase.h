#pragma once
// The panel of one popup offer: it pops up with a scale-and-fade, offers a rewarded claim and a
// delayed decline, and reports its close (claimed or not) to its offer. A panel that is closed
// already ignores another close, so an offer is never paid twice, and closing kills the
// show animation, so a closed panel never comes back as an invisible blocker.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UIBehaviour.h"
#include "game/offers/PopupOfferKind.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class NoThanksButton;
class PopupOfferBase;
class PopupStatsInfoPanel;
class RewardedButton;

/// Abstract popup panel.
class PopupOfferPanelBase : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    PopupOfferPanelBase() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Object name of the claim button.
    static constexpr const char* kClaimButton = "OfferClaimButton";
    /// Object name of the decline button.
    static constexpr const char* kNoThanksButton = "OfferNoThanksButton";
    /// Seconds of the show animation.
    static constexpr float kShowDuration = 0.4f;
    /// Turn rate of the sunray while shown, degrees per second.
    static constexpr float kSunraySpeed = -10.0f;

    /// The popup's group (scaled and faded in).
    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// The title (set in the scene).
    engine::Ref<engine::Text> titleText;
    /// The offer's icon.
    engine::Ref<engine::Image> iconImage;
    /// Stat comparison, shown for stat offers.
    engine::Ref<PopupStatsInfoPanel> statsInfoPanel;
    /// Text information, shown for other offers.
    engine::Ref<engine::GameObject> textBasedInfo;
    /// Claims the offer for a rewarded ad.
    engine::Ref<RewardedButton> rewardedClaimButton;
    /// Declines the offer.
    engine::Ref<NoThanksButton> noThanksButton;
    /// Rays behind the icon, turning while shown.
    engine::Ref<engine::Transform> sunrayImage;
    /// Sparkles around the icon, active while shown.
    engine::Ref<engine::GameObject> iconParticle;

    /// The offer kind this panel serves.
    virtual PopupOfferKind PopupOfferType() const = 0;
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True while the popup is up.
    bool IsShown() const { return isShown_; }
    /// The offer given at Initialize, or nullptr.
    PopupOfferBase* PopupOffer() const { return popupOffer_; }

    /// Keeps the offer, wires the buttons, closes silently, then OnInitialize.
    void Initialize(PopupOfferBase* offer);
    /// OnPrepare when the offer is valid.
    void Prepare();
    /// Brings the popup up and tells the offer.
    void ShowPopup();
    /// Closes the popup; unless silent, OnClosed, the offer's close and OnPopupClosed. A
    /// non-silent close of a popup that is not up does nothing.
    void ClosePopup(bool offerClaimed, bool isSilent);

    /// Raised after the popup went up.
    engine::Event<PopupOfferPanelBase*> OnPopupShown;
    /// Raised after the popup closed: (panel, claimed).
    engine::Event<PopupOfferPanelBase*, bool> OnPopupClosed;

    /// Turns the sunray while shown.
    void Update() override;

protected:
    virtual void OnInitialize() = 0;
    /// Fills the panel for the prepared level.
    virtual void OnPrepare() = 0;
    virtual void OnShown() = 0;
    virtual void OnClosed(bool offerClaimed) = 0;
    /// The claim: a rewarded ad whose result closes the popup (claimed = reward earned).
    virtual void HandleClaimOfferButtonFunction();

    void OnDestroy() override;

private:
    void SetButtonsUsable(bool usable);
    void PlayShowTween();
    void ClaimButton_OnClick();
    void NoThanksButton_OnClick();

    bool isInitialized_ = false;
    bool isShown_ = false;
    bool waitingForAd_ = false;
    PopupOfferBase* popupOffer_ = nullptr;
    engine::Sequence _showSequence;
    engine::SubscriptionBag buttonClicks_;
};

}  // namespace game
