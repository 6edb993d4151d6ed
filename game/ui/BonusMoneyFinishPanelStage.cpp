/*
 * Runs an offer that multiplies the level's earnings in return for a rewarded ad. OnInitialize
 * configures the bar and wires the buttons; OnStartStage fixes the base reward, and each
 * multiplier change then recomputes the rewarded amount and its label. Pressing either button
 * pauses the bar and locks both buttons. From there the stage either pays and finishes after a
 * delay, finishes unpaid, or reopens the offer when the ad gave no reward. The flags waitingForAd_
 * and rewardPaid_ keep a second press or a second payment from getting through.
 */
#include "game/ui/BonusMoneyFinishPanelStage.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/economy/IncomeData.h"
#include "game/economy/PlayerWallet.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayController.h"
#include "game/offers/OfferAnalytics.h"
#include "game/ui/NoThanksButton.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/RewardedMoneyMultiplierWidget.h"
#include "marketing/MarketingManager.h"
#include "marketing/ads/AdsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace game {
namespace {

using VornGames::Marketing::MarketingManager;
namespace Ads = VornGames::Marketing::Ads;

// Not a number and negative infinity become 0, positive infinity becomes INT_MAX. Halves go to the
// even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundClamped(double value) {
    if (!std::isfinite(value)) return value > 0 ? INT_MAX : 0;
    const double rounded = std::nearbyint(value);  // the default mode: halves to even
    // The clamp must come before the cast, because converting a double outside the int range is
    // undefined behaviour.
    return static_cast<int>(
        std::clamp(rounded, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

bool BonusMoneyFinishPanelStage::IsEnabledOnConfig() const {
    return GameConfigs::Live().EnableBonusMoneyFinishPanelStage;
}

// Earnings of 200 with a spread of 10 give 200 * 1.1 = 220; with -10 they give 180.
int BonusMoneyFinishPanelStage::ComputeBaseMoneyReward(double earned, double randomPercent) {
    return RoundClamped(earned * (1.0 + randomPercent / 100.0));
}

// A multiplier of 2.5 on a base of 101 is 252.5, which rounds to the even 252.
int BonusMoneyFinishPanelStage::ComputeRewardedMoneyReward(double multiplier, int baseReward) {
    return RoundClamped(multiplier * static_cast<double>(baseReward));
}

std::string BonusMoneyFinishPanelStage::RewardText(int amount) {
    return PlayerWallet::KiloFormatNumber(amount) + " <sprite=0>";
}

std::array<float, 3> BonusMoneyFinishPanelStage::BarMultipliers(
    const std::vector<float>& configured, const std::array<float, 3>& fallback) {
    if (configured.empty()) {
        engine::Log::Warning(
            "FinishBonusMoneyBarMultipliers is empty; the bar keeps its multipliers");
        return fallback;
    }
    return {GameConfigs::GetContinousData(configured, 0),
            GameConfigs::GetContinousData(configured, 1),
            GameConfigs::GetContinousData(configured, 2)};
}

void BonusMoneyFinishPanelStage::OnInitialize() {
    // Dropping earlier subscriptions first keeps a repeated initialization from running each
    // handler twice per event.
    subscriptions_.Clear();
    _rootCanvas = gameObject()->GetComponentInParent<engine::Canvas>();
    if (engine::Canvas* canvas = _rootCanvas.Get()) _canvasCamera = canvas->worldCamera.Get();
    const GameConfigs& c = GameConfigs::Live();
    if (RewardedMoneyMultiplierWidget* widget = moneyMultiplierWidget.Get()) {
        if (c.FinishBonusMoneyPointerRotateDuration > 0.0f) {
            widget->pointerRotateDuration = c.FinishBonusMoneyPointerRotateDuration;
        } else {
            engine::Log::Warning(
                "FinishBonusMoneyPointerRotateDuration is {} (must be above 0); the pointer keeps "
                "{} s",
                c.FinishBonusMoneyPointerRotateDuration, widget->pointerRotateDuration);
        }
        // The widget's current multipliers serve as the fallback, so an empty config list leaves
        // the bar as it was. The values are in place before Initialize runs.
        widget->multiplierValues =
            BarMultipliers(c.FinishBonusMoneyBarMultipliers, widget->multiplierValues);
        widget->Initialize();
        // The pointer stays still until OnStartStage releases it.
        widget->SetPauseState(true);
        subscriptions_.Add(widget->OnCurrentMultiplierValueChanged.Subscribe(
            [this](float) { ComputeRewardedMoney(); }));
    }
    if (RewardedButton* button = rewardedButton.Get()) {
        button->Initialize();
        if (engine::Button* b = button->Button())
            subscriptions_.Add(b->onClick.Subscribe([this] { RewardedButton_OnClick(); }));
    }
    if (NoThanksButton* decline = noThanksButton.Get())
        if (engine::Button* b = decline->Button())
            subscriptions_.Add(b->onClick.Subscribe([this] { NoThanksButton_OnClick(); }));
}

// Clears the flags of an earlier run before anything else, since the click handlers and
// PlayMoneyBlast refuse to act on stale ones.
void BonusMoneyFinishPanelStage::OnStartStage(bool /*instant*/, std::function<void()> reveal) {
    rewardPaid_ = false;
    waitingForAd_ = false;
    if (RewardedMoneyMultiplierWidget* widget = moneyMultiplierWidget.Get())
        widget->SetPauseState(false);
    SetButtonsUsable(true);

    game::GameManager* manager = GameManager();
    GameplayController* gameplay = manager ? manager->gameplayController.Get() : nullptr;
    const double earned = gameplay ? gameplay->EarnedSoftCurrencyInLevel() : 0.0;
    const float p = GameConfigs::Live().FinishBonusMoneyRewardRandomnessPercent;
    // Drawn once per start, so the base stays fixed while the pointer moves. With p = 10, earnings
    // of 200 end up between 180 and 220.
    const float r = engine::Random::Global().Range(-p, p);
    baseMoneyReward_ = ComputeBaseMoneyReward(earned, r);
    // The base has just changed, so the amount and label are refreshed here without waiting for
    // the next multiplier change.
    ComputeRewardedMoney();

    if (baseMoneyReward_ <= 0) {
        // Nothing earned: the stage was never revealed, so it ends at once, unseen.
        SetButtonsUsable(false);
        RequestStageFinish(false);
        return;
    }
    reveal();
    if (NoThanksButton* decline = noThanksButton.Get()) decline->PlayFadeIn();
    OfferAnalytics::PopupShown(Key);
}

// Stores the same amount that it prints on the button, and PlayMoneyBlast pays that stored amount,
// so label and payment agree. Without a bar the multiplier is 1 and the offer equals the base.
void BonusMoneyFinishPanelStage::ComputeRewardedMoney() {
    const RewardedMoneyMultiplierWidget* widget = moneyMultiplierWidget.Get();
    const double multiplier = widget ? widget->CurrentMultiplierValue() : 1.0;
    rewardedMoneyReward_ = ComputeRewardedMoneyReward(multiplier, baseMoneyReward_);
    if (RewardedButton* button = rewardedButton.Get())
        button->SetButtonText(RewardText(rewardedMoneyReward_));
}

void BonusMoneyFinishPanelStage::SetButtonsUsable(bool usable) {
    if (RewardedButton* button = rewardedButton.Get()) button->SetActiveState(usable);
    if (NoThanksButton* decline = noThanksButton.Get())
        if (engine::Button* b = decline->Button()) b->SetInteractable(usable);
}

void BonusMoneyFinishPanelStage::RewardedButton_OnClick() {
    // While an ad is pending, further presses are ignored, so one offer cannot request two ads.
    if (!IsActive() || waitingForAd_) return;
    // The pointer stops before the ad is requested, which holds the multiplier, and so the
    // promised amount, at the moment of the press.
    if (RewardedMoneyMultiplierWidget* widget = moneyMultiplierWidget.Get())
        widget->SetPauseState(true);
    SetButtonsUsable(false);
    Ads::AdsManager* ads = MarketingManager::Ads();
    if (!ads) {
        // Having no ads manager is handled like an ad without a reward: the pointer moves again
        // and the buttons reopen.
        OnRewardedCompleted(false);
        return;
    }
    // Set before ShowRewarded, so that a callback arriving during that call can clear it; setting
    // it afterwards would leave the stage waiting.
    waitingForAd_ = true;
    // The callback holds a Ref instead of a bare this, because the stage may be destroyed before
    // the ad reports back.
    engine::Ref<BonusMoneyFinishPanelStage> self(this);
    ads->ShowRewarded(Ads::RewardedAdCategory::Income, Ads::RewardedAdSource::NormalLevel, Key,
                      [self](bool rewardEarned) {
                          if (BonusMoneyFinishPanelStage* stage = self.Get())
                              stage->OnRewardedCompleted(rewardEarned);
                      });
}

void BonusMoneyFinishPanelStage::OnRewardedCompleted(bool rewardEarned) {
    waitingForAd_ = false;
    if (!IsActive()) return;  // the stage ended while the ad was up
    // On this path the buttons stay locked and the pointer paused until the delayed finish, so the
    // offer cannot be used again.
    if (rewardEarned) {
        PlayMoneyBlast();
        OfferAnalytics::PopupAccepted(Key);
        return;
    }
    if (RewardedMoneyMultiplierWidget* widget = moneyMultiplierWidget.Get())
        widget->SetPauseState(false);
    SetButtonsUsable(true);
}

void BonusMoneyFinishPanelStage::PlayMoneyBlast() {
    // The bonus is paid at most once per stage start; only OnStartStage clears this flag.
    if (rewardPaid_) return;
    rewardPaid_ = true;
    glm::vec2 screenPoint{0.0f};
    if (RewardedButton* button = rewardedButton.Get()) {
        const glm::vec3 world = button->transform()->position();
        // An overlay canvas lays out in screen pixels; a camera canvas projects through its
        // camera.
        engine::Camera* camera = _canvasCamera.Get();
        const engine::Canvas* canvas = _rootCanvas.Get();
        if (camera && canvas && canvas->renderMode == engine::Canvas::RenderMode::WorldSpace) {
            const glm::vec3 screen = camera->WorldToScreenPoint(world);
            screenPoint = {screen.x, screen.y};
        } else {
            screenPoint = {world.x, world.y};
        }
    }
    game::GameManager* manager = GameManager();
    if (PlayerWallet* wallet = manager ? manager->MainWallet() : nullptr)
        wallet->AddCurrencyWithBlast(
            IncomeData(kIncomeSource, static_cast<float>(rewardedMoneyReward_), false),
            screenPoint);
    finishDelay_.Kill();
    // Ignoring the time scale lets the stage finish even while game time is stopped. The call is
    // linked to the game object because its callback uses this.
    finishDelay_ = engine::Tweens::DelayedCall(
                       kBlastFinishDelay, [this] { RequestStageFinish(false); },
                       /*ignoreTimeScale=*/true)
                       .SetLink(gameObject());
}

void BonusMoneyFinishPanelStage::NoThanksButton_OnClick() {
    // Declining is blocked while an ad is pending, so the stage cannot finish unpaid through this
    // button before the ad's result is known.
    if (!IsActive() || waitingForAd_) return;
    if (RewardedMoneyMultiplierWidget* widget = moneyMultiplierWidget.Get())
        widget->SetPauseState(true);
    SetButtonsUsable(false);
    RequestStageFinish(false);
    OfferAnalytics::PopupRejected(Key);
}

void BonusMoneyFinishPanelStage::OnDestroy() {
    // The delayed finish and the subscribed handlers all capture this, so they are removed before
    // the base class tears down.
    finishDelay_.Kill();
    subscriptions_.Clear();
    FinishPanelStageBase::OnDestroy();
}

}  // namespace game
