/*
 * Takes one offer popup from hidden to shown to closed and reports each step. Initialize has to
 * come first: it binds the offer and the clicks and leaves the panel closed. ShowPopup then brings
 * it up, and both buttons end in ClosePopup, the claim by way of a rewarded ad unless a subclass
 * overrides it. isShown_ and waitingForAd_ gate the clicks, so one showing gives at most one
 * reported close.
 */
#include "game/ui/PopupOfferPanelBase.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/offers/OfferAnalytics.h"
#include "game/offers/PopupOfferBase.h"
#include "game/offers/StatPopupOfferBase.h"
#include "game/ui/NoThanksButton.h"
#include "game/ui/PopupStatsInfoPanel.h"
#include "game/ui/RewardedButton.h"
#include "marketing/MarketingManager.h"
#include "marketing/ads/AdsManager.h"

namespace game {
namespace {

namespace Ads = VornGames::Marketing::Ads;

}  // namespace

void PopupOfferPanelBase::Initialize(PopupOfferBase* offer) {
    popupOffer_ = offer;
    // Dropped before subscribing again, so a repeated Initialize does not leave two handlers on
    // one button.
    buttonClicks_.Clear();
    if (RewardedButton* claim = rewardedClaimButton.Get()) {
        claim->Initialize();
        if (engine::Button* b = claim->Button())
            buttonClicks_.Add(b->onClick.Subscribe([this] { ClaimButton_OnClick(); }));
    }
    if (NoThanksButton* decline = noThanksButton.Get())
        if (engine::Button* b = decline->Button())
            buttonClicks_.Add(b->onClick.Subscribe([this] { NoThanksButton_OnClick(); }));
    // Silent, so neither the offer nor the subscribers hear of a close; it only puts the panel in
    // its hidden state before the subclass hook runs.
    ClosePopup(false, true);
    OnInitialize();
    isInitialized_ = true;
}

void PopupOfferPanelBase::Prepare() {
    if (popupOffer_ && popupOffer_->IsOfferValid()) OnPrepare();
}

void PopupOfferPanelBase::ShowPopup() {
    isShown_ = true;
    waitingForAd_ = false;
    PlayShowTween();
    // This only switches the claim button on; it stays greyed out until a rewarded ad can be shown
    // as well.
    SetButtonsUsable(true);
    if (NoThanksButton* decline = noThanksButton.Get()) {
        // Off and on again, so a fade that starts on enable starts over.
        decline->gameObject()->SetActive(false);
        decline->gameObject()->SetActive(true);
    }
    if (engine::GameObject* particles = iconParticle.Get()) particles->SetActive(true);
    // The offer's dynamic type picks one of the two info blocks. A null offer casts to null and so
    // gets the text block.
    const bool statOffer = dynamic_cast<StatPopupOfferBase*>(popupOffer_) != nullptr;
    if (engine::GameObject* info = textBasedInfo.Get()) info->SetActive(!statOffer);
    if (PopupStatsInfoPanel* stats = statsInfoPanel.Get())
        stats->gameObject()->SetActive(statOffer);
    OnShown();
    OnPopupShown(this);
    if (popupOffer_) popupOffer_->OfferShown();
}

void PopupOfferPanelBase::PlayShowTween() {
    // A sequence left from an earlier showing would otherwise drive the same group alongside the
    // new one.
    _showSequence.Kill();
    gameObject()->SetActive(true);
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    // Only the scale is reset here. The fade starts from the alpha that ClosePopup left at 0.
    group->transform()->SetLocalScale(glm::vec3(0.0f));
    // Input stays off for the 0.4 s of the animation and comes back in OnComplete, so a half-grown
    // popup takes no taps.
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    engine::Ref<engine::CanvasGroup> weak(group);
    _showSequence = engine::Tweens::Sequence();
    _showSequence.Append(engine::DOFade(group, 1.0f, kShowDuration))
        .Join(
            engine::DOScale(group->transform(), 1.0f, kShowDuration).SetEase(engine::Ease::OutBack))
        .SetLink(gameObject())
        .OnComplete([weak] {
            if (engine::CanvasGroup* g = weak.Get()) {
                g->SetInteractable(true);
                g->SetBlocksRaycasts(true);
            }
        });
}

void PopupOfferPanelBase::SetButtonsUsable(bool usable) {
    if (NoThanksButton* decline = noThanksButton.Get())
        if (engine::Button* b = decline->Button()) b->SetInteractable(usable);
    if (RewardedButton* claim = rewardedClaimButton.Get()) claim->SetActiveState(usable);
}

void PopupOfferPanelBase::ClaimButton_OnClick() {
    // Drops a click that comes after the close or while an ad request is still open, which would
    // otherwise start a second request.
    if (!isShown_ || waitingForAd_) return;
    SetButtonsUsable(false);
    HandleClaimOfferButtonFunction();
    // Logs the tap itself, so it is sent even when no ad could be requested.
    if (popupOffer_) OfferAnalytics::ButtonTapped("PopupOffer_" + popupOffer_->Key() + "_Claim");
}

void PopupOfferPanelBase::HandleClaimOfferButtonFunction() {
    Ads::AdsManager* ads = VornGames::Marketing::MarketingManager::Ads();
    // Without an ads manager the popup closes unclaimed but not silently, so the offer and the
    // subscribers still learn that it is over.
    if (!ads) {
        ClosePopup(false, false);
        return;
    }
    // Set before the request: a callback that ran inside ShowRewarded would clear the flag, and
    // setting it afterwards would leave it stuck.
    waitingForAd_ = true;
    // The result can arrive long after the click, so the callback looks the panel up again instead
    // of using a bare this.
    engine::Ref<PopupOfferPanelBase> self(this);
    const std::string origin = popupOffer_ ? "PopupOffer_" + popupOffer_->Key() : "PopupOffer_";
    ads->ShowRewarded(Ads::RewardedAdCategory::Other, Ads::RewardedAdSource::Other, origin,
                      [self](bool rewardEarned) {
                          PopupOfferPanelBase* panel = self.Get();
                          if (!panel) return;
                          panel->waitingForAd_ = false;
                          // Closes whatever the outcome; an ad that earned no reward counts as a
                          // decline.
                          panel->ClosePopup(rewardEarned, false);
                      });
}

void PopupOfferPanelBase::NoThanksButton_OnClick() {
    if (!isShown_ || waitingForAd_) return;
    SetButtonsUsable(false);
    ClosePopup(false, false);
    if (popupOffer_) OfferAnalytics::ButtonTapped("PopupOffer_" + popupOffer_->Key() + "_NoThanks");
}

void PopupOfferPanelBase::ClosePopup(bool offerClaimed, bool isSilent) {
    // A silent close passes even when the popup is not up, which lets Initialize use it to reset
    // the visuals.
    if (!isSilent && !isShown_) return;
    // Cleared before the callbacks below, so another non-silent close made from one of them
    // returns at the check above.
    isShown_ = false;
    _showSequence.Kill();
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(0.0f);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
    }
    gameObject()->SetActive(false);
    if (engine::GameObject* particles = iconParticle.Get()) particles->SetActive(false);
    if (isSilent) return;
    OnClosed(offerClaimed);
    // The offer hears of the close before the subscribers, so they run after it has handled the
    // result.
    if (popupOffer_) popupOffer_->OfferClosed(offerClaimed, false);
    OnPopupClosed(this, offerClaimed);
}

void PopupOfferPanelBase::Update() {
    if (!isShown_) return;
    // Scaled by frame time, so the speed does not depend on the frame rate: at -10 degrees per
    // second a full turn takes 36 seconds.
    if (engine::Transform* rays = sunrayImage.Get())
        rays->Rotate({0.0f, 0.0f, kSunraySpeed * engine::Time::DeltaTime()});
}

void PopupOfferPanelBase::OnDestroy() {
    _showSequence.Kill();
    buttonClicks_.Clear();
    OnPopupShown.Clear();
    OnPopupClosed.Clear();
}

}  // namespace game
