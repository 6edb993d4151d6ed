/*
 * Keeps a rewarded-ad button's look in step with two conditions, the owner's switch and the ads
 * manager's readiness. Changes to either go through Refresh, which also records the readiness it
 * saw so that Update can spot a later change. Refresh does nothing before Initialize or while the
 * ready text is empty, but a switch made earlier is remembered and applied then.
 */
#include "game/ui/RewardedButton.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/presentation/UGUIShineEffect.h"
#include "marketing/MarketingManager.h"
#include "marketing/ads/AdsManager.h"

namespace game {

engine::Button* RewardedButton::Button() const {
    return GetComponent<engine::Button>();
}

bool RewardedButton::CanShowRewardedAd() {
    const auto* ads = VornGames::Marketing::MarketingManager::Ads();
    return ads && ads->CanShowRewardedAd();
}

void RewardedButton::Initialize() {
    if (engine::Text* text = buttonText.Get()) _origButtonText = text->text();
    _adsNotReadyText = kAdsNotReadyText;
    // Drops the subscription of an earlier Initialize, even when there is no ads manager to follow
    // now.
    readyStateChanged_.Reset();
    if (auto* ads = VornGames::Marketing::MarketingManager::Ads())
        readyStateChanged_ =
            ads->OnRewardedReadyStateChanged.Subscribe([this](bool) { Refresh(); });
    // Has to be set before the call below, because Refresh returns at once on an uninitialised
    // button.
    isInitialized_ = true;
    Refresh();
    if (UGUIShineEffect* shine = shinnyEffect.Get()) shine->Initialize();
}

void RewardedButton::SetActiveState(bool isActive) {
    isActive_ = isActive;
    Refresh();
}

void RewardedButton::SetButtonText(const std::string& text) {
    _origButtonText = text;
    Refresh();
}

void RewardedButton::Refresh() {
    if (!isInitialized_ || _origButtonText.empty()) return;
    const bool ready = CanShowRewardedAd();
    lastCanShow_ = ready;
    usable_ = isActive_ && ready;
    if (engine::Button* button = Button()) button->SetInteractable(usable_);
    for (const auto& ref : disabledImages)
        if (engine::GameObject* image = ref.Get()) image->SetActive(!usable_);
    // The label follows readiness alone: a button switched off while an ad is ready is greyed out
    // but keeps its own text.
    if (engine::Text* text = buttonText.Get())
        text->SetText(ready ? _origButtonText : _adsNotReadyText);
    if (UGUIShineEffect* shine = shinnyEffect.Get()) {
        if (usable_)
            shine->StartShine();
        else
            shine->StopShine();
    }
    if (engine::RectTransform* stripe = shineStripe.Get()) stripe->gameObject()->SetActive(usable_);
}

void RewardedButton::Update() {
    if (!isInitialized_) return;
    // The check runs each frame, the full refresh only when the answer differs from the last one
    // applied.
    if (CanShowRewardedAd() != lastCanShow_) Refresh();
    engine::RectTransform* stripe = shineStripe.Get();
    UGUIShineEffect* shine = shinnyEffect.Get();
    if (!stripe || !shine || !usable_) return;
    // The stripe crosses the button from edge to edge, inside it, as the shine runs 0..1.
    const float travel = rectTransform()->rect().width - stripe->rect().width;
    // With a button 300 wide and a stripe 60 wide, travel is 240, so the stripe runs from -120 at
    // 0 through 0 at 0.5 to +120 at 1.
    stripe->SetAnchoredPosition({(shine->ShinePosition() - 0.5f) * travel, 0.0f});
}

void RewardedButton::OnEnable() {
    engine::UIBehaviour::OnEnable();
    // Picks up changes made while the object was disabled; before Initialize this call has no
    // effect.
    Refresh();
}

void RewardedButton::OnDestroy() {
    readyStateChanged_.Reset();
}

}  // namespace game
