#pragma once
// The finish panel's bonus-money stage: the level's earnings times the multiplier under a
// swinging pointer, paid for watching a rewarded ad. Pressing the ad button freezes the
// pointer; a watched ad with its reward blasts the coins into the counter, anything else
// reopens the offer. The decline button fades in after a moment. A level that earned nothing
// skips the stage unseen.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/ui/FinishPanelStageBase.h"

#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace game {

class NoThanksButton;
class RewardedButton;
class RewardedMoneyMultiplierWidget;

/// Bonus-money stage, enabled by EnableBonusMoneyFinishPanelStage.
class BonusMoneyFinishPanelStage final : public FinishPanelStageBase {
public:
    /// The offer's analytics name.
    static constexpr const char* Key = "LevelCompleteBonusMoneyOffer";
    /// Wallet source of the paid bonus.
    static constexpr const char* kIncomeSource = "level_complete_bonus_multiplier";
    /// Unscaled seconds between the coin blast and the stage's finish.
    static constexpr float kBlastFinishDelay = 2.25f;

    /// The swinging multiplier bar.
    engine::Ref<RewardedMoneyMultiplierWidget> moneyMultiplierWidget;
    /// Starts the rewarded ad; its label shows the rewarded amount.
    engine::Ref<RewardedButton> rewardedButton;
    /// Declines the offer.
    engine::Ref<NoThanksButton> noThanksButton;

    /// The earnings with the random spread, rounded.
    int BaseMoneyReward() const { return baseMoneyReward_; }
    /// The base times the current multiplier, rounded.
    int RewardedMoneyReward() const { return rewardedMoneyReward_; }
    /// True after a watched ad paid the bonus.
    bool IsRewardPaid() const { return rewardPaid_; }

    /// EnableBonusMoneyFinishPanelStage.
    bool IsEnabledOnConfig() const override;

    /// round(earned x (1 + r / 100)), r the spread drawn in [-p, p]; computed in double and
    /// clamped into the int range.
    static int ComputeBaseMoneyReward(double earned, double randomPercent);
    /// round(multiplier x base), halves to even, clamped into the int range.
    static int ComputeRewardedMoneyReward(double multiplier, int baseReward);
    /// The rewarded button's text: the kilo form of the amount and the inline coin.
    static std::string RewardText(int amount);
    /// The bar's three multipliers from the configured list, read as a continued list so a
    /// shorter one still fills all three; an empty list keeps `fallback` with a warning.
    static std::array<float, 3> BarMultipliers(const std::vector<float>& configured,
                                               const std::array<float, 3>& fallback);

protected:
    /// Configures and pauses the bar and wires both buttons.
    void OnInitialize() override;
    /// Resumes the bar, computes the rewards; nothing earned finishes at once, otherwise the
    /// reveal, the decline fade and the shown event.
    void OnStartStage(bool instant, std::function<void()> reveal) override;
    void OnDestroy() override;

private:
    void SetButtonsUsable(bool usable);
    void ComputeRewardedMoney();
    void RewardedButton_OnClick();
    void NoThanksButton_OnClick();
    void OnRewardedCompleted(bool rewardEarned);
    void PlayMoneyBlast();

    int baseMoneyReward_ = 0;
    int rewardedMoneyReward_ = 0;
    bool rewardPaid_ = false;
    bool waitingForAd_ = false;
    engine::Ref<engine::Canvas> _rootCanvas;
    engine::Ref<engine::Camera> _canvasCamera;
    engine::Tween finishDelay_;
    engine::SubscriptionBag subscriptions_;
};

}  // namespace game
